#include "methods/history.h"

#include "app_data/app_data.h"
#include "common/logging.h"
#include "methods/path_names.h"

#include <array>

namespace dravnel::methods {

namespace {

using app_data::kBoxName;
const QString& kReceivedKey = app_data::kReceivedHistoryKey;
const QString& kSentKey = app_data::kSentHistoryKey;

// The part after the last separator. Local paths use "/" here and "\\" on Windows; both are
// accepted so a Windows-form path gives the same name everywhere.
QString fileNameOf(const QString& path) {
    return lastPathPart(path, u"/\\");
}

store::Value makeEntry(const QString& path) {
    return store::Value::map({{QStringLiteral("fileName"), fileNameOf(path)},
                              {QStringLiteral("date"), QDateTime::currentDateTime()},
                              {QStringLiteral("filePath"), path}});
}

// A stored null counts as nothing, as an absent key does.
bool holdsNothing(const store::Box& box, const QString& key) {
    const auto value = box.get(key);
    return !value || value->isNull();
}

// The history list under `key`, made empty first when the key holds nothing. The reason instead
// when that write fails or the key holds something other than a list (left alone then).
Result<store::SharedList> historyList(store::Box& box, const QString& key) {
    if (holdsNothing(box, key)) {
        if (Result<> made = box.put(key, store::Value::list()); !made)
            return Error{made.error()};
    }
    if (auto list = box.get(key)->toList())
        return list;
    return Error{
        QStringLiteral("The history under \"%1\" is no list; it is left as it is.").arg(key)};
}

std::optional<store::SharedList> readHistory(const QString& key) {
    Result<store::Box*> opened = store::Store::openBox(kBoxName);
    if (!opened) {
        qCWarning(lcHistory).noquote() << opened.error();
        return std::nullopt;
    }
    const auto value = (*opened)->get(key);
    if (!value || value->isNull())
        return std::nullopt;
    if (auto list = value->toList())
        return list;
    qCWarning(lcHistory).noquote()
        << QStringLiteral("The history under \"%1\" holds a %2, not a list.")
               .arg(key, value->kindName());
    return std::nullopt;
}

Result<> removeKey(const QString& key) {
    Result<store::Box*> opened = store::Store::openBox(kBoxName);
    if (!opened)
        return Error{opened.error()};
    return (*opened)->remove(key);
}

} // namespace

void storeHistory(store::Box& box, const QString& path) {
    if (Result<> stored = storeReceivedHistory(box, path); !stored)
        qCWarning(lcHistory).noquote() << stored.error();
}

Result<> storeReceivedHistory(store::Box& box, const QString& path) {
    store::ValueList one;
    one.push_back(makeEntry(path));
    return storeReceivedHistoryEntries(box, std::move(one));
}

store::Value receivedHistoryEntry(const QString& path) {
    return makeEntry(path);
}

Result<> storeReceivedHistoryEntries(store::Box& box, store::ValueList entries) {
    if (entries.empty())
        return {};
    Result<store::SharedList> list = historyList(box, kReceivedKey);
    if (!list)
        return Error{list.error()};
    // Newest first: the last entry received goes in front. A new list, not the stored one
    // changed: the window may be reading that one on its own thread.
    auto stored = std::make_shared<store::ValueList>();
    stored->reserve((*list)->size() + entries.size());
    stored->insert(stored->end(), std::make_move_iterator(entries.rbegin()),
                   std::make_move_iterator(entries.rend()));
    stored->insert(stored->end(), (*list)->cbegin(), (*list)->cend());
    return box.put(kReceivedKey, store::Value(stored));
}

Result<> storeSentFileHistory(const QStringList& paths) {
    Result<store::Box*> opened = store::Store::openBox(kBoxName);
    if (!opened)
        return Error{opened.error()};
    store::Box& box = **opened;
    Result<store::SharedList> list = historyList(box, kSentKey);
    if (!list)
        return Error{list.error()};
    // A new list in front of the old entries, as for received files.
    auto entries = std::make_shared<store::ValueList>();
    entries->reserve(std::size_t(paths.size()) + (*list)->size());
    for (const QString& path : paths)
        entries->push_back(makeEntry(path));
    entries->insert(entries->end(), (*list)->cbegin(), (*list)->cend());
    return box.put(kSentKey, store::Value(entries));
}

std::optional<store::SharedList> getHistory() {
    return readHistory(kReceivedKey);
}

std::optional<store::SharedList> getSentFileHistory() {
    return readHistory(kSentKey);
}

void clearHistory() {
    if (Result<> removed = removeKey(kReceivedKey); !removed)
        qCWarning(lcHistory).noquote() << removed.error();
}

Result<> clearSentHistory() {
    return removeKey(kSentKey);
}

QString getDateString(const QDateTime& dateTime) {
    const QDateTime local = dateTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    const int hour = time.hour() > 12 ? time.hour() - 12 : time.hour();
    return QStringLiteral("%1-%2-%3 %4-%5 %6")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month())
        .arg(date.year())
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

FileIcon getFileIcon(const QString& extension) {
    using Kind = FileIcon::Kind;
    struct Row {
        const char* extension;
        Kind kind;
        const char* source;
        const char* tint;
    };
    // Tints are Material palette colours: red 500, deep purple 500, cyan A200, blue A200,
    // green A400 and orange A200.
    static constexpr std::array<Row, 9> kRows = {{
        {"pdf", Kind::Svg, "assets/icons/pdffile.svg", ""},
        {"html", Kind::Material, "html", "#F44336"},
        {"mp3", Kind::Material, "audio_file", "#673AB7"},
        {"jpeg", Kind::Svg, "assets/icons/jpeg.svg", "#18FFFF"},
        {"png", Kind::Svg, "assets/icons/png.svg", ""},
        {"exe", Kind::Svg, "assets/icons/exe.svg", "#448AFF"},
        {"apk", Kind::Svg, "assets/icons/android.svg", "#00E676"},
        {"dart", Kind::Svg, "assets/icons/dart.svg", ""},
        {"mp4", Kind::Material, "video_collection_rounded", "#FFAB40"},
    }};
    for (const Row& row : kRows) {
        if (extension == QLatin1String(row.extension))
            return FileIcon{row.kind, QString::fromLatin1(row.source),
                            QString::fromLatin1(row.tint)};
    }
    return FileIcon{Kind::Svg, QStringLiteral("assets/icons/file.svg"), QString()};
}

} // namespace dravnel::methods
