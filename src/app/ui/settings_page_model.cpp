#include "ui/settings_page_model.h"

#include "app_data/app_data.h"
#include "app_services.h"
#include "services/files/file_methods.h"

#include <QDebug>
#include <QPointer>

namespace dravnel {

namespace {
const QString& kDarkKey = app_data::kDarkThemePreference;
}

SettingsPageModel::SettingsPageModel(QObject* parent)
    : SettingsPageModel(AppServices::current().folderPicker, AppServices::current().theme,
                        AppServices::current().appData, parent) {}

SettingsPageModel::SettingsPageModel(FolderPicker& picker, ThemeController& theme, AppData& appData,
                                     QObject* parent)
    : QObject(parent)
    , m_picker(picker)
    , m_theme(theme)
    , m_appData(appData) {
    connect(&m_appData, &AppData::preferenceChanged, this, [this](const QString& key) {
        if (key == kDarkKey)
            Q_EMIT isDarkThemeChanged();
    });
    reload();
}

QString SettingsPageModel::saveDirectoryText() const {
    return QStringLiteral("Directory: '%1'").arg(m_saveDirectory);
}

bool SettingsPageModel::isDarkTheme() const {
    return m_appData.boolPreference(kDarkKey);
}

void SettingsPageModel::reload() {
    const QString folder = FileMethods::getSaveDirectory().value_or(QString());
    if (folder == m_saveDirectory)
        return;
    m_saveDirectory = folder;
    Q_EMIT saveDirectoryChanged();
}

void SettingsPageModel::chooseFolder() {
    setChoosingFolder(true);
    // The dialog opens at the save folder in force.
    m_picker.pickFolder(m_saveDirectory, [self = QPointer(this)](std::optional<QString> folder) {
        // A folder picked after the page has gone is still the user's choice.
        if (folder) {
            if (const Result<> stored = FileMethods::editDirectoryPath(*folder); !stored)
                qWarning().noquote() << stored.error();
        }
        if (self) {
            self->setChoosingFolder(false);
            self->reload();
        }
    });
}

void SettingsPageModel::toggleTheme() {
    if (!m_appData.boolPreference(kDarkKey)) {
        m_theme.setDark();
        m_appData.setBoolPreference(kDarkKey, true);
    } else {
        m_theme.setLight();
        m_appData.setBoolPreference(kDarkKey, false);
    }
}

void SettingsPageModel::setChoosingFolder(bool choosing) {
    if (m_choosingFolder == choosing)
        return;
    m_choosingFolder = choosing;
    Q_EMIT choosingFolderChanged();
}

} // namespace dravnel
