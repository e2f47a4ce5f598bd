#pragma once

#include "store/box_file.h"
#include "store/key.h"
#include "store/value.h"

#include <map>
#include <optional>
#include <vector>

namespace dravnel::store {

// The in-memory side of a box: for every live key its value and where its latest frame lies,
// plus the count of frames in the file that later frames have replaced or deleted.
class KeyTable {
public:
    struct Entry {
        Value value;
        FrameSpan frame;
    };

    // What one change replaced, so it can be taken back.
    struct Undo {
        Key key;
        std::optional<Entry> previous;
    };

    const Entry* find(const Key& key) const;
    qsizetype size() const { return qsizetype(m_entries.size()); }
    qint64 obsoleteFrames() const { return m_obsoleteFrames; }

    // Sets `key` (a put frame) or removes it (a deletion frame, `value` nullopt); a replaced or
    // removed frame counts as obsolete.
    Undo apply(const Key& key, std::optional<Value> value, FrameSpan frame);
    // Takes back one change; undos are given back newest first.
    void revert(Undo undo);

    // Whether the file holds enough dead frames to be worth rewriting.
    bool wantsCompaction() const;
    // The live frames in file order, and their places after the file was rewritten that way.
    std::vector<FrameSpan> liveFramesInFileOrder() const;
    void relocateAfterCompaction();

private:
    std::map<Key, Entry> m_entries;
    qint64 m_obsoleteFrames = 0;
};

} // namespace dravnel::store
