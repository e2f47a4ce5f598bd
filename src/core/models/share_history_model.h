#pragma once

#include "store/value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace dravnel {

// One history entry as the pages show it: a file sent or received, and when.
struct ShareHistory {
    QString fileName;
    QString filePath;
    QDateTime date;

    // Builds the entry from a stored entry map ("fileName", "date", "filePath"). nullopt when the
    // value is no map, or a key is missing or holds another kind.
    static std::optional<ShareHistory> fromMap(const store::Value& entry);
};

// A whole history, newest entry first (the stored order).
struct HistoryList {
    QList<ShareHistory> historyList;

    // One entry per stored map, in order. nullopt when any element is not a valid entry; the
    // History page then shows an empty history.
    static std::optional<HistoryList> formData(const store::ValueList& entries);
};

} // namespace dravnel
