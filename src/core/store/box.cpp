/*
 * Implements the Box as an in-memory KeyTable rebuilt from its file, plus the process-wide
 * registry of open boxes. open replays every frame into the table and cuts a damaged tail at the
 * last sound frame. Each put, putAll or remove goes through write, which encodes frames, applies
 * them to the table, appends them in one write, reverts the table on failure and then may compact
 * the file down to its live frames. Store keeps one Box per lower-cased name in a function-local
 * static.
 */
#include "store/box.h"

#include "common/logging.h"
#include "store/box_file.h"
#include "store/frame_codec.h"
#include "store/key_table.h"

#include <map>

namespace dravnel::store {

Result<std::unique_ptr<Box>> Box::open(const QString& folder, const QString& name) {
    Result<std::unique_ptr<BoxFile>> opened = BoxFile::open(folder, name);
    if (!opened)
        return Error{opened.error()};
    std::unique_ptr<BoxFile> file = std::move(*opened);

    Result<QByteArray> read = file->readAll();
    if (!read)
        return Error{read.error()};
    const QByteArray bytes = std::move(*read);

    auto table = std::make_unique<KeyTable>();
    const Result<frames::ScanResult> scan =
        frames::scanFrames(bytes, [&table](frames::Frame&& frame) {
            // Each frame is applied with its offset and length, so the table knows where every
            // live frame sits for later compaction.
            table->apply(frame.key, std::move(frame.value), FrameSpan{frame.offset, frame.length});
        });
    if (!scan)
        return Error{QStringLiteral("Could not open %1: %2").arg(file->storePath(), scan.error())};
    // Cutting at soundEnd makes the next append start right after the last sound frame instead of
    // after unreadable bytes.
    if (scan->damaged) {
        qCWarning(lcStore).noquote() << "Recovering corrupted box.";
        if (Result<> cut = file->truncate(scan->soundEnd); !cut)
            return Error{cut.error()};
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
    const QMutexLocker lock(&m_mutex);
    if (const auto* entry = m_table->find(key))
        return entry->value;
    return std::nullopt;
}

bool Box::contains(const Key& key) const {
    const QMutexLocker lock(&m_mutex);
    return m_table->find(key) != nullptr;
}

Result<> Box::put(const Key& key, const Value& value) {
    const QMutexLocker lock(&m_mutex);
    return write({{key, &value}});
}

Result<> Box::putAll(const std::vector<std::pair<Key, Value>>& entries) {
    // Only pointers into `entries` are gathered, before the lock; they stay valid because
    // `entries` lives until write returns.
    std::vector<std::pair<Key, const Value*>> changes;
    changes.reserve(entries.size());
    for (const auto& [key, value] : entries)
        changes.emplace_back(key, &value);
    const QMutexLocker lock(&m_mutex);
    return write(changes);
}

Result<> Box::remove(const Key& key) {
    const QMutexLocker lock(&m_mutex);
    // An absent key succeeds without writing a deletion frame.
    if (!m_table->find(key))
        return {};
    return write({{key, nullptr}});
}

// One call's changes: encoded first (so a value the file cannot hold changes nothing), applied
// in memory, then appended with a single write and taken back if that fails.
Result<> Box::write(const std::vector<std::pair<Key, const Value*>>& changes) {
    // An empty putAll writes nothing and skips compaction.
    if (changes.empty())
        return {};
    QByteArray buffer;
    std::vector<FrameSpan> spans;
    spans.reserve(changes.size());
    // Spans are computed from the current write offset so they match where the single append
    // places each frame: offset 1000 and frames of 40 and 25 bytes give spans {1000,40} and
    // {1040,25}.
    const qint64 start = m_file->writeOffset();
    for (const auto& [key, value] : changes) {
        const qsizetype frameStart = buffer.size();
        // An encoding failure returns before the table is touched, so nothing changes.
        if (Result<> encoded = frames::appendFrame(buffer, key, value); !encoded)
            return encoded;
        spans.push_back({start + frameStart, quint32(buffer.size() - frameStart)});
    }

    std::vector<KeyTable::Undo> undos;
    undos.reserve(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const auto& [key, value] = changes[i];
        undos.push_back(
            m_table->apply(key, value ? std::optional<Value>(*value) : std::nullopt, spans[i]));
    }

    if (Result<> appended = m_file->append(buffer); !appended) {
        // Reverted in reverse order so that two changes to the same key in one call restore the
        // entry held before the call.
        for (auto it = undos.rbegin(); it != undos.rend(); ++it)
            m_table->revert(std::move(*it));
        return appended;
    }
    // Compaction is tried only after a successful append, still under the caller's lock.
    return compactIfWorthIt();
}

Result<> Box::compactIfWorthIt() {
    if (m_compactionFailed || !m_table->wantsCompaction())
        return {};
    if (Result<> compacted = m_file->compact(m_table->liveFramesInFileOrder()); !compacted) {
        // The call's own frames are written; the file is merely not rewritten this run.
        m_compactionFailed = true;
        qCWarning(lcStore).noquote() << compacted.error();
        return compacted;
    }
    // Only once the file is rewritten are the table's spans moved to the new layout.
    m_table->relocateAfterCompaction();
    return {};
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

Result<Box*> Store::openBox(const QString& name) {
    auto& state = storeState();
    // Lower-cased so that "AppData" and "appData" share one Box.
    const QString id = name.toLower();
    if (const auto it = state.boxes.find(id); it != state.boxes.end())
        return it->second.get();
    // init must have run first; without a folder no box can be opened.
    if (state.folder.isEmpty())
        return Error{
            QStringLiteral("Cannot open the box %1: the store has no folder yet.").arg(name)};
    Result<std::unique_ptr<Box>> opened = Box::open(state.folder, name);
    if (!opened)
        return Error{opened.error()};
    Box* box = opened->get();
    // The Box lives on the heap and the map owns it, so the returned pointer stays valid while the
    // entry remains.
    state.boxes.emplace(id, std::move(*opened));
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

#ifdef DRAVNEL_DEV_TOOLS
void Store::reset() {
    auto& state = storeState();
    // Destroys every open Box before forgetting the folder.
    state.boxes.clear();
    state.folder.clear();
}
#endif

} // namespace dravnel::store
