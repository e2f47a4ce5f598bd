#pragma once

#include <QObject>

namespace dravnel {
class Preferences;
}

namespace dravnel {

// Keeps the current theme mode and its stored record (in the preferences, as compact JSON
// {"theme_mode":M,"default_theme_mode":D}). The views bind to `mode`/`isDark`; the Settings page
// calls setDark()/setLight().
class ThemeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(int defaultMode READ defaultMode NOTIFY modeChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(bool systemPrefersDark READ systemPrefersDark WRITE setSystemPrefersDark NOTIFY
                   isDarkChanged)
public:
    enum Mode { Light = 0, Dark = 1, System = 2 };
    Q_ENUM(Mode)

    static constexpr const char* kRecordKey = "themeRecord";

    // Starts in the initial mode derived from "isDarkTheme", then reads the stored record: an
    // absent, empty or undecodable record is written from the initial mode; a stored one wins.
    // Reads and writes the record in `preferences`, which must outlive it.
    ThemeController(Preferences& preferences, bool initialDark, QObject* parent = nullptr);

    int mode() const { return m_mode; }
    int defaultMode() const { return m_defaultMode; }
    // The theme in force: light or dark, the system's choice in system mode.
    bool isDark() const;
    bool systemPrefersDark() const { return m_systemPrefersDark; }
    void setSystemPrefersDark(bool dark);

    Q_INVOKABLE void setDark();
    Q_INVOKABLE void setLight();

Q_SIGNALS:
    void modeChanged();
    void isDarkChanged();

private:
    void switchTo(Mode mode);
    void storeRecord() const;

    Preferences& m_preferences;
    int m_mode = Dark;
    int m_defaultMode = Dark;
    bool m_systemPrefersDark = false;
};

} // namespace dravnel
