/*
 * Builds history entries from stored values. Each entry needs all three keys, each holding the
 * right kind, and one bad entry rejects the whole list.
 */
#include "models/share_history_model.h"

namespace dravnel {

// All three lookups come first, then all three conversions; any null pointer or empty optional
// gives nullopt.
std::optional<ShareHistory> ShareHistory::fromMap(const store::Value& entry) {
    const store::Value* fileName = entry.find(QStringLiteral("fileName"));
    const store::Value* filePath = entry.find(QStringLiteral("filePath"));
    const store::Value* date = entry.find(QStringLiteral("date"));
    if (!fileName || !filePath || !date)
        return std::nullopt;
    auto name = fileName->toText();
    auto path = filePath->toText();
    auto when = date->toDateTime();
    if (!name || !path || !when)
        return std::nullopt;
    return ShareHistory{std::move(*name), std::move(*path), std::move(*when)};
}

// All or nothing: the first invalid entry throws away the entries built so far. An empty list
// gives an empty HistoryList, not nullopt.
std::optional<HistoryList> HistoryList::formData(const store::ValueList& entries) {
    HistoryList list;
    list.historyList.reserve(qsizetype(entries.size()));
    for (const store::Value& entry : entries) {
        auto history = ShareHistory::fromMap(entry);
        if (!history)
            return std::nullopt;
        list.historyList.append(std::move(*history));
    }
    return list;
}

} // namespace dravnel
