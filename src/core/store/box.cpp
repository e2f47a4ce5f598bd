#include "store/box.h"

#include "store/box_file.h"
#include "store/frame_codec.h"
#include "store/key_table.h"

#include <QDebug>
#include <map>

namespace dravnel::store {

std::variant<std::unique_ptr<Box>, QString> Box::open(const QString& folder, const QString& name) {
    auto opened = BoxFile::open(folder, name);
    if (auto* error = std::get_if<QString>(&opened))
        return *error;
    auto file = std::move(std::get<std::unique_ptr<BoxFile>>(opened));

    auto read = file->readAll();
    if (auto* error = std::get_if<QString>(&read))
        return *error;
    const QByteArray bytes = std::move(std::get<QByteArray>(read));

    auto table = std::make_unique<KeyTable>();
    const auto scan = frames::scanFrames(bytes, [&table](frames::Frame&& frame) {
        table->apply(frame.key, std::move(frame.value), FrameSpan{frame.offset, frame.length});
    });
    if (scan.error)
        return QStringLiteral("Could not open %1: %2").arg(file->storePath(), *scan.error);
    if (scan.damaged) {
        qWarning().noquote() << "Recovering corrupted box.";
        if (auto error = file->truncate(scan.soundEnd))
            return *error;
    }
    return std::unique_ptr<Box>(new Box(name, std::move(file), std::move(table)));
}

Box::Box(QString name, std::unique_ptr<BoxFile> file, std::unique_ptr<KeyTable> table)
    : m_name(std::move(name))
    , m_file(std::move(file))
    , m_table(std::move(table)) {}

Box::~Box() = default;

QString Box::storeFilePath() const {
    return m_file->storePath();
}

std::optional<Value> Box::get(const Key& key) const {
    if (const auto* entry = m_table->find(key))
        return entry->value;
    return std::nullopt;
}

bool Box::contains(const Key& key) const {
    return m_table->find(key) != nullptr;
}

WriteResult Box::put(const Key& key, const Value& value) {
    return write({{key, &value}});
}

WriteResult Box::putAll(const std::vector<std::pair<Key, Value>>& entries) {
    std::vector<std::pair<Key, const Value*>> changes;
    changes.reserve(entries.size());
    for (const auto& [key, value] : entries)
        changes.emplace_back(key, &value);
    return write(changes);
}

WriteResult Box::remove(const Key& key) {
    if (!contains(key))
        return std::nullopt;
    return write({{key, nullptr}});
}

// One call's changes: encoded first (so a value the file cannot hold changes nothing), applied
// in memory, then appended with a single write and taken back if that fails.
WriteResult Box::write(const std::vector<std::pair<Key, const Value*>>& changes) {
    if (changes.empty())
        return std::nullopt;
    QByteArray buffer;
    std::vector<FrameSpan> spans;
    spans.reserve(changes.size());
    const qint64 start = m_file->writeOffset();
    for (const auto& [key, value] : changes) {
        const qsizetype frameStart = buffer.size();
        if (auto error = frames::appendFrame(buffer, key, value))
            return error;
        spans.push_back({start + frameStart, quint32(buffer.size() - frameStart)});
    }

    std::vector<KeyTable::Undo> undos;
    undos.reserve(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const auto& [key, value] = changes[i];
        undos.push_back(
            m_table->apply(key, value ? std::optional<Value>(*value) : std::nullopt, spans[i]));
    }

    if (auto error = m_file->append(buffer)) {
        for (auto it = undos.rbegin(); it != undos.rend(); ++it)
            m_table->revert(std::move(*it));
        return error;
    }
    return compactIfWorthIt();
}

WriteResult Box::compactIfWorthIt() {
    if (m_compactionFailed || !m_table->wantsCompaction())
        return std::nullopt;
    if (auto error = m_file->compact(m_table->liveFramesInFileOrder())) {
        // The call's own frames are written; the file is merely not rewritten this run.
        m_compactionFailed = true;
        qWarning().noquote() << *error;
        return error;
    }
    m_table->relocateAfterCompaction();
    return std::nullopt;
}

// ---- Store ------------------------------------------------------------------------------------

namespace {

struct StoreState {
    QString folder;
    std::map<QString, std::unique_ptr<Box>> boxes; // by lower-case name
};

StoreState& storeState() {
    static StoreState state;
    return state;
}

} // namespace

void Store::init(const QString& folder) {
    storeState().folder = folder;
}

std::variant<Box*, QString> Store::openBox(const QString& name) {
    auto& state = storeState();
    const QString id = name.toLower();
    if (const auto it = state.boxes.find(id); it != state.boxes.end())
        return it->second.get();
    if (state.folder.isEmpty())
        return QStringLiteral("Cannot open the box %1: the store has no folder yet.").arg(name);
    auto opened = Box::open(state.folder, name);
    if (auto* error = std::get_if<QString>(&opened))
        return *error;
    Box* box = std::get<std::unique_ptr<Box>>(opened).get();
    state.boxes.emplace(id, std::move(std::get<std::unique_ptr<Box>>(opened)));
    return box;
}

Box& Store::box(const QString& name) {
    auto& state = storeState();
    const auto it = state.boxes.find(name.toLower());
    if (it == state.boxes.end())
        qFatal("The box %s was asked for before it was opened.", qPrintable(name));
    return *it->second;
}

bool Store::isOpen(const QString& name) {
    return storeState().boxes.count(name.toLower()) > 0;
}

void Store::reset() {
    auto& state = storeState();
    state.boxes.clear();
    state.folder.clear();
}

} // namespace dravnel::store
