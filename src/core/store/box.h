#pragma once

#include "store/value.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace dravnel::store {

// A key is text (the program uses text keys only) or a whole number.
using Key = std::variant<QString, quint32>;

// The outcome of a put or delete: empty on success, else the error's text.
using WriteResult = std::optional<QString>;

class BoxFile;

// An open box: the in-memory table of every key, mirrored into an append-only frame file.
// Changes are applied in memory at the moment of the call, so a get that follows sees them;
// the file is written in call order.
class Box {
public:
    // Opens (creating when needed) the box `name` in `folder`: settles the files, takes the lock,
    // reads every frame and repairs a damaged tail. Fails with a message naming the cause.
    static std::variant<std::unique_ptr<Box>, QString> open(const QString& folder,
                                                            const QString& name);
    ~Box();

    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    std::optional<Value> get(const Key& key) const;
    bool contains(const Key& key) const;
    WriteResult put(const Key& key, const Value& value);
    WriteResult putAll(const std::vector<std::pair<Key, Value>>& entries);
    WriteResult remove(const Key& key);

    QString name() const;
    QString storeFilePath() const;

private:
    explicit Box(std::unique_ptr<BoxFile> file);
    std::unique_ptr<BoxFile> m_file;
};

// The folder the store was pointed at, and the one box the program opens in it ("appData").
// open() on an open box gives the same box at once.
class Store {
public:
    static void init(const QString& folder);
    static std::variant<Box*, QString> openBox(const QString& name);
    // The box must already be open.
    static Box& box(const QString& name);
    static bool isOpen(const QString& name);
    // Closes every box; for tests that start over in another folder.
    static void reset();
};

} // namespace dravnel::store
