/*
 * Keeps the latest value and frame position of every live key in a map ordered by key, and counts
 * the frames made dead by later puts or deletions. apply and revert pair up so changes can be
 * taken back. Compaction runs in a fixed order: wantsCompaction, liveFramesInFileOrder, rewriting
 * the file, then relocateAfterCompaction.
 */
#include "store/key_table.h"

#include <algorithm>

namespace dravnel::store {

namespace {
// Rewrite once more than this many frames are dead and they make up a noticeable share.
constexpr qint64 kObsoleteFramesBeforeCompaction = 60;
constexpr double kObsoleteShareBeforeCompaction = 0.15;
} // namespace

const KeyTable::Entry* KeyTable::find(const Key& key) const {
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

KeyTable::Undo KeyTable::apply(const Key& key, std::optional<Value> value, FrameSpan frame) {
    Undo undo{key, std::nullopt};
    const auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        // The old entry moves into the undo, and its frame becomes dead whether the key is
        // replaced or deleted.
        undo.previous = std::move(it->second);
        ++m_obsoleteFrames;
        if (value)
            it->second = Entry{std::move(*value), frame};
        else
            m_entries.erase(it);
    } else if (value) {
        m_entries.emplace(key, Entry{std::move(*value), frame});
    }
    return undo;
}

void KeyTable::revert(Undo undo) {
    if (undo.previous) {
        m_entries.insert_or_assign(undo.key, std::move(*undo.previous));
        --m_obsoleteFrames;
    } else {
        m_entries.erase(undo.key);
    }
}

bool KeyTable::wantsCompaction() const {
    if (m_obsoleteFrames <= kObsoleteFramesBeforeCompaction)
        return false;
    // No live key at all: every frame in the file is dead.
    if (m_entries.empty())
        return true;
    // Dead frames are measured against live keys. With 61 dead, 400 live gives 0.1525 and triggers
    // a rewrite, while 407 live gives 0.1499 and does not.
    return double(m_obsoleteFrames) / double(m_entries.size()) > kObsoleteShareBeforeCompaction;
}

std::vector<FrameSpan> KeyTable::liveFramesInFileOrder() const {
    std::vector<FrameSpan> frames;
    frames.reserve(m_entries.size());
    for (const auto& [key, entry] : m_entries)
        frames.push_back(entry.frame);
    std::sort(frames.begin(), frames.end(),
              [](const FrameSpan& a, const FrameSpan& b) { return a.offset < b.offset; });
    return frames;
}

void KeyTable::relocateAfterCompaction() {
    std::vector<Entry*> entries;
    entries.reserve(m_entries.size());
    for (auto& [key, entry] : m_entries)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const Entry* a, const Entry* b) { return a->frame.offset < b->frame.offset; });
    // New offsets follow the old file order, packed back to back from 0. Frames at 40 (length 12)
    // and 100 (length 20) move to 0 and 12, matching the order liveFramesInFileOrder handed them
    // to the rewrite.
    qint64 offset = 0;
    for (Entry* entry : entries) {
        entry->frame.offset = offset;
        offset += entry->frame.length;
    }
    m_obsoleteFrames = 0;
}

} // namespace dravnel::store
