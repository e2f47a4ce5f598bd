#pragma once

#include "common/result.h"

#include <QString>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace dravnel {

// The small JSON preferences file of the program's folder under the roaming application data.
// Every key the program writes carries the prefix "dravnel."; keys without it are kept in the
// file untouched and never shown to the program. Loaded once; every write replaces the file.
class Preferences {
public:
    static constexpr const char* kPrefix = "dravnel.";
    static constexpr const char* kFileName = "preferences.json";

    // Reads the file (none yet is an empty set). A file that cannot be read or holds no valid
    // JSON fails the load with a message naming the file, and is left as it is. Whoever loads
    // the preferences owns them and hands them to what reads or writes them.
    static Result<std::unique_ptr<Preferences>> load();

    // Where the file lives, or nullopt when that cannot be determined.
    static std::optional<QString> filePath();

    bool contains(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;

    // Set the value in memory at once, then write the whole file. When that fails the in-memory
    // value stays, and the reason is written to the debug console and returned.
    Result<> setBool(const QString& key, bool value);
    Result<> setString(const QString& key, const QString& value);

    ~Preferences();

private:
    struct Maps;

    explicit Preferences(nlohmann::ordered_json fileMap);
    Result<> set(const QString& key, nlohmann::ordered_json value);
    Result<> writeFile() const;

    std::unique_ptr<Maps> m_maps;
};

} // namespace dravnel
