/*
 * Keeps the preferences as two JSON maps behind one mutex: the whole file as read, and a view of
 * only the prefixed keys with the prefix removed. load() reads and parses the file once, and the
 * constructor derives the view from it. The getters read the view. Every setter updates both maps
 * and then rewrites the entire file from the full map, so foreign keys survive each write.
 * ordered_json keeps insertion order, so keys stay in their order across rewrites.
 */
#include "preferences/preferences.h"

#include "common/logging.h"
#include "platform/platform.h"

#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <memory>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

using json = nlohmann::ordered_json;

// Turns a program key into its file key, e.g. "themeRecord" into "dravnel.themeRecord".
std::string prefixed(const QString& key) {
    return std::string(Preferences::kPrefix) + key.toStdString();
}

} // namespace

// Read by the engine's thread (the share address, the save folder) while the window's writes
// the settings: every access holds the mutex.
struct Preferences::Maps {
    json file;   // everything in the file, prefixed keys and foreign ones
    json values; // the program's own keys, prefix removed
    QMutex mutex;
};

Preferences::Preferences(json fileMap)
    : m_maps(new Maps{std::move(fileMap), json::object(), {}}) {
    const std::string prefix = kPrefix;
    for (const auto& [key, value] : m_maps->file.items()) {
        // The strict size test skips a key that is exactly the prefix, so no empty program key is
        // made; "dravnel.x" becomes "x".
        if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0)
            m_maps->values[key.substr(prefix.size())] = value;
    }
}

Preferences::~Preferences() = default;

// nullopt when the current platform has no application data folder.
std::optional<QString> Preferences::filePath() {
    const auto folder = applicationDataFolder(Platform::instance());
    if (!folder)
        return std::nullopt;
    return joinLocalPath(*folder, QString::fromLatin1(kFileName));
}

Result<std::unique_ptr<Preferences>> Preferences::load() {
    json fileMap = json::object();
    // A file with no known path, or one that does not exist yet, loads as an empty map rather than
    // failing.
    if (const auto path = filePath()) {
        QFile file(*path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                return Error{QStringLiteral("Cannot read the preferences file %1: %2")
                                 .arg(*path, file.errorString())};
            const QByteArray text = file.readAll();
            // An empty file also counts as no preferences. Parsing runs without exceptions, so bad
            // JSON shows up as a discarded value.
            if (!text.isEmpty()) {
                json decoded = json::parse(text.constData(), text.constData() + text.size(),
                                           nullptr, /*allow_exceptions=*/false);
                if (decoded.is_discarded())
                    return Error{QStringLiteral("The preferences file %1 does not hold valid JSON")
                                     .arg(*path)};
                // Valid JSON that is not an object, such as an array or a number, is replaced by
                // an empty map, and the next write overwrites the file with it.
                if (decoded.is_object())
                    fileMap = std::move(decoded);
            }
        }
    }
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<Preferences>(new Preferences(std::move(fileMap)));
}

bool Preferences::contains(const QString& key) const {
    const QMutexLocker lock(&m_maps->mutex);
    return m_maps->values.contains(key.toStdString());
}

// A key that holds another JSON type reads as absent here, e.g. a number under a bool key gives
// nullopt, although contains() is true for it.
std::optional<bool> Preferences::getBool(const QString& key) const {
    const QMutexLocker lock(&m_maps->mutex);
    const auto it = m_maps->values.find(key.toStdString());
    if (it == m_maps->values.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

std::optional<QString> Preferences::getString(const QString& key) const {
    const QMutexLocker lock(&m_maps->mutex);
    const auto it = m_maps->values.find(key.toStdString());
    if (it == m_maps->values.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

Result<> Preferences::setBool(const QString& key, bool value) {
    return set(key, value);
}

Result<> Preferences::setString(const QString& key, const QString& value) {
    return set(key, value.toStdString());
}

// The update and the file write both run under the mutex, so two writers never interleave. A
// failed write still leaves both maps changed.
Result<> Preferences::set(const QString& key, json value) {
    const QMutexLocker lock(&m_maps->mutex);
    m_maps->values[key.toStdString()] = value;
    m_maps->file[prefixed(key)] = std::move(value);
    return writeFile();
}

// Reads the file map without locking; the caller must hold the mutex, as set() does.
Result<> Preferences::writeFile() const {
    const auto failed = [](QString reason) {
        qCWarning(lcPrefs).noquote() << reason;
        return Error{std::move(reason)};
    };
    const auto path = filePath();
    if (!path)
        return failed(QStringLiteral("Unable to determine where to write preferences."));
    // Write to a temporary file and rename, so a crash never leaves half a file behind.
    QSaveFile file(*path);
    const std::string text = m_maps->file.dump();
    // A failed open, a negative write result or a failed commit each fails the save with Qt's
    // error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0 ||
        !file.commit())
        return failed(QStringLiteral("Error saving preferences to disk: ") + file.errorString());
    return {};
}

} // namespace dravnel
