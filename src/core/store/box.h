#pragma once

#include "common/result.h"
#include "store/key.h"
#include "store/value.h"

#include <QMutex>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dravnel::store {

class BoxFile;
class KeyTable;

// An open box: the in-memory table of every key, mirrored into an append-only file of
// checksummed frames ("<name>.box" in the box's folder, the name in lower case).
//
// Changes are applied in memory at the moment of the call, so a get that follows sees them, and
// are written to the file before the call returns, one write per call, in call order. A failed
// write takes its in-memory change back and returns the error. Reads never touch the file.
//
// A get of a list of any values or of a map hands out the very object the box holds: changing
// it is seen by later gets of this run, but reaches the file only when it is put again. Another
// thread may be reading that object: a writer puts a changed copy instead of changing it.
//
// The box holds an exclusive lock on "<name>.lock" for its whole life, so a second process
// cannot open the same store. Each call holds the box's mutex, so the window's thread and the
// engine's may both use it.
class Box {
public:
    // Opens (creating when needed) the box `name` in `folder`: makes the folder, takes the lock,
    // settles the files an interrupted compaction left, reads every frame and cuts off a damaged
    // tail ("Recovering corrupted box."). Fails, leaving the store file untouched, when the lock
    // is held elsewhere or a sound frame holds something that cannot be read.
    static Result<std::unique_ptr<Box>> open(const QString& folder, const QString& name);
    ~Box();

    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    // The value under `key`, or nullopt when the key is absent. A key that holds the null value
    // is present and gives a null Value.
    std::optional<Value> get(const Key& key) const;
    bool contains(const Key& key) const;

    // Stores one value, or several with a single write. A value or key the file cannot hold (an
    // invalid date-time, a text key over 255 bytes, lists nested too deep...) fails the whole
    // call before anything changes.
    Result<> put(const Key& key, const Value& value);
    Result<> putAll(const std::vector<std::pair<Key, Value>>& entries);
    // Deletes a key; deleting an absent key writes nothing.
    Result<> remove(const Key& key);

    QString name() const { return m_name; }
    QString storeFilePath() const;

private:
    Box(QString name, std::unique_ptr<BoxFile> file, std::unique_ptr<KeyTable> table);
    Result<> write(const std::vector<std::pair<Key, const Value*>>& changes);
    Result<> compactIfWorthIt();

    QString m_name;
    std::unique_ptr<BoxFile> m_file;
    std::unique_ptr<KeyTable> m_table;
    bool m_compactionFailed = false; // then the file is left to grow until the next start
    mutable QMutex m_mutex;
};

// The folder the store was pointed at and the boxes open in it. The program opens one box,
// "appData"; names are compared without regard to case, as the file names are.
class Store {
public:
    // Points the store at a folder; done once, at start-up, before any box is opened.
    static void init(const QString& folder);
    // Opens the box, or gives the one already open.
    static Result<Box*> openBox(const QString& name);
    // The box, which must already be open (asking for a closed one is a programming error and
    // ends the program).
    static Box& box(const QString& name);
    static bool isOpen(const QString& name);
#ifdef DRAVNEL_DEV_TOOLS
    // Test seam: closes every box and forgets the folder, for tests that start over.
    static void reset();
#endif
};

} // namespace dravnel::store
