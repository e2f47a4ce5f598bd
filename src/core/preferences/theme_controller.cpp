/*
 * Keeps the theme mode in memory and mirrors it into one preferences string that holds a small
 * JSON record. The constructor starts from the caller's light or dark choice, lets a readable
 * stored record override it, and writes a fresh record when none can be read. switchTo is the only
 * path that changes the mode after construction. The system's preference matters to isDark only
 * while the mode is System.
 */
#include "preferences/theme_controller.h"

#include "preferences/preferences.h"

#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

using json = nlohmann::ordered_json;

// Only integers from Light to System (0 to 2) are accepted. Anything else, such as 5, a string or
// 1.0, gives the fallback.
int modeFrom(const json& value, int fallback) {
    if (!value.is_number_integer())
        return fallback;
    const auto mode = value.get<qint64>();
    return mode >= ThemeController::Light && mode <= ThemeController::System ? int(mode) : fallback;
}

} // namespace

ThemeController::ThemeController(Preferences& preferences, bool initialDark, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_mode(initialDark ? Dark : Light)
    , m_defaultMode(m_mode) {
    const auto stored = m_preferences.getString(QString::fromLatin1(kRecordKey));
    json record;
    // An absent or empty string leaves `record` null, and the object test below treats that like
    // undecodable text.
    if (stored && !stored->isEmpty())
        record = json::parse(stored->toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!record.is_object()) {
        storeRecord();
        return;
    }
    // A record without theme_mode falls back to Light, not to the initial mode. The default mode
    // falls back to the mode just read.
    m_mode = record.contains("theme_mode") ? modeFrom(record["theme_mode"], Light) : Light;
    m_defaultMode = record.contains("default_theme_mode")
                        ? modeFrom(record["default_theme_mode"], m_mode)
                        : m_mode;
}

bool ThemeController::isDark() const {
    return m_mode == Dark || (m_mode == System && m_systemPrefersDark);
}

void ThemeController::setSystemPrefersDark(bool dark) {
    if (m_systemPrefersDark == dark)
        return;
    const bool wasDark = isDark();
    m_systemPrefersDark = dark;
    if (isDark() != wasDark)
        Q_EMIT isDarkChanged();
}

void ThemeController::setDark() {
    switchTo(Dark);
}

void ThemeController::setLight() {
    switchTo(Light);
}

// modeChanged fires and the record is rewritten even when the mode does not change; isDarkChanged
// fires only when the theme in force flips.
void ThemeController::switchTo(Mode mode) {
    const bool wasDark = isDark();
    m_mode = mode;
    Q_EMIT modeChanged();
    if (isDark() != wasDark)
        Q_EMIT isDarkChanged();
    storeRecord();
}

void ThemeController::storeRecord() const {
    json record = json::object();
    record["theme_mode"] = m_mode;
    // Modes are stored as plain integers, e.g. {"theme_mode":1,"default_theme_mode":1} for dark.
    record["default_theme_mode"] = m_defaultMode;
    // A record that cannot be written has said why; the theme in force stays.
    static_cast<void>(m_preferences.setString(QString::fromLatin1(kRecordKey),
                                              QString::fromStdString(record.dump())));
}

} // namespace dravnel
