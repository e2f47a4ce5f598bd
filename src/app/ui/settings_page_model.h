#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace dravnel {

class AppData;
class FolderPicker;
class ThemeController;

// What the Settings page shows and does: the save folder (read afresh by reload(), changed
// through the folder picker) and the theme switch, which toggles on the stored "isDarkTheme" and
// keeps the theme holder in step with it.
class SettingsPageModel : public QObject {
    Q_OBJECT
    // The folder received files go to now; empty when there is none.
    Q_PROPERTY(QString saveDirectory READ saveDirectory NOTIFY saveDirectoryChanged)
    // The row's subtitle: "Directory: '<folder>'".
    Q_PROPERTY(QString saveDirectoryText READ saveDirectoryText NOTIFY saveDirectoryChanged)
    Q_PROPERTY(bool isDarkTheme READ isDarkTheme NOTIFY isDarkThemeChanged)
    Q_PROPERTY(bool choosingFolder READ choosingFolder NOTIFY choosingFolderChanged)
    // The address to share on: "Automatic" first, then this computer's private addresses; a
    // stored choice that is gone stays listed, marked so. The index is the one in force.
    Q_PROPERTY(QStringList shareAddressChoices READ shareAddressChoices NOTIFY shareAddressChanged)
    Q_PROPERTY(int shareAddressIndex READ shareAddressIndex NOTIFY shareAddressChanged)
public:
    // Uses the running program's picker, theme holder and preferences; reads the folder at once.
    explicit SettingsPageModel(QObject* parent = nullptr);
    SettingsPageModel(FolderPicker& picker, ThemeController& theme, AppData& appData,
                      QObject* parent = nullptr);

    QString saveDirectory() const { return m_saveDirectory; }
    QString saveDirectoryText() const;
    bool isDarkTheme() const;
    bool choosingFolder() const { return m_choosingFolder; }
    QStringList shareAddressChoices() const { return m_addressChoices; }
    int shareAddressIndex() const { return m_addressIndex; }

    // Reads the save folder again (creating it when needed).
    Q_INVOKABLE void reload();
    // Asks for a folder; a picked one is stored as the base of the save folder, a cancelled
    // pick stores nothing. Either way the folder in force is read again.
    Q_INVOKABLE void chooseFolder();
    // "isDarkTheme" false: dark theme and true; otherwise light theme and false.
    Q_INVOKABLE void toggleTheme();
    // Stores choice `index` of shareAddressChoices (0: automatic).
    Q_INVOKABLE void chooseShareAddress(int index);

Q_SIGNALS:
    void saveDirectoryChanged();
    void isDarkThemeChanged();
    void choosingFolderChanged();
    void shareAddressChanged();

private:
    void setChoosingFolder(bool choosing);
    void readShareAddress();

    FolderPicker& m_picker;
    ThemeController& m_theme;
    AppData& m_appData;
    QString m_saveDirectory;
    bool m_choosingFolder = false;
    QStringList m_addresses; // the addresses behind the choices after "Automatic"
    QStringList m_addressChoices;
    int m_addressIndex = 0;
};

} // namespace dravnel
