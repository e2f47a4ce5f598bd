/*
 * Backs the Settings page: the save folder shown and changed through the folder picker, the dark
 * theme preference, and the share address choices. readShareAddress rebuilds the address list and
 * the menu choices together, with choice 0 standing for automatic and choice i for address i-1,
 * and each change of the stored address is followed by a fresh read so the index matches the
 * store.
 */
#include "ui/settings_page_model.h"

#include "app_data/app_data.h"
#include "app_services.h"
#include "methods/network.h"
#include "services/files/file_methods.h"
#include "ui/ui_logging.h"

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
    // Relays every change of the dark theme preference, from this page or elsewhere.
    connect(&m_appData, &AppData::preferenceChanged, this, [this](const QString& key) {
        if (key == kDarkKey)
            Q_EMIT isDarkThemeChanged();
    });
    reload();
    readShareAddress();
}

void SettingsPageModel::readShareAddress() {
    m_addresses.clear();
    // Only private IPv4 addresses are offered as choices.
    for (const QString& address : methods::allAddresses()) {
        if (methods::isPrivateIPv4(QHostAddress(address)))
            m_addresses.append(address);
    }
    const QStringList automatic = methods::getIP();
    m_addressChoices = {automatic.isEmpty()
                            ? QStringLiteral("Automatic")
                            : QStringLiteral("Automatic (%1)").arg(automatic.first())};
    m_addressChoices += m_addresses;
    const std::optional<QString> stored = app_data::shareAddress();
    m_addressIndex = 0;
    if (stored) {
        if (!m_addresses.contains(*stored)) {
            m_addresses.append(*stored);
            m_addressChoices.append(QStringLiteral("%1 (not available now)").arg(*stored));
        }
        // The +1 skips the Automatic choice; with nothing stored the index stays 0.
        m_addressIndex = int(m_addresses.indexOf(*stored)) + 1;
    }
    Q_EMIT shareAddressChanged();
}

void SettingsPageModel::chooseShareAddress(int index) {
    // Valid indexes run from 0 (Automatic) to the number of addresses, inclusive.
    if (index < 0 || index > m_addresses.size())
        return;
    // An empty address stores the automatic choice.
    const QString chosen = index == 0 ? QString() : m_addresses.at(index - 1);
    if (const Result<> stored = app_data::setShareAddress(chosen); !stored)
        qCWarning(lcUi).noquote() << stored.error();
    // Reads back from the store, so the choices and index show what was really stored, even after
    // a failed write.
    readShareAddress();
}

QString SettingsPageModel::saveDirectoryText() const {
    return QStringLiteral("Directory: '%1'").arg(m_saveDirectory);
}

bool SettingsPageModel::isDarkTheme() const {
    return m_appData.boolPreference(kDarkKey);
}

void SettingsPageModel::reload() {
    const QString folder = FileMethods::getSaveDirectory().value_or(QString());
    // Emits only when the folder text actually changes.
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
            // A failed write is only logged; the page then shows whatever folder is still in
            // force.
            if (const Result<> stored = FileMethods::editDirectoryPath(*folder); !stored)
                qCWarning(lcUi).noquote() << stored.error();
        }
        // Only a page still present leaves the choosing state and shows the new folder.
        if (self) {
            self->setChoosingFolder(false);
            self->reload();
        }
    });
}

void SettingsPageModel::toggleTheme() {
    // The theme is applied first, then stored; storing raises preferenceChanged, which emits
    // isDarkThemeChanged.
    if (!m_appData.boolPreference(kDarkKey)) {
        m_theme.setDark();
        m_appData.setBoolPreference(kDarkKey, true);
    } else {
        m_theme.setLight();
        m_appData.setBoolPreference(kDarkKey, false);
    }
}

void SettingsPageModel::setChoosingFolder(bool choosing) {
    // Emits only on a real change, so repeated calls stay quiet.
    if (m_choosingFolder == choosing)
        return;
    m_choosingFolder = choosing;
    Q_EMIT choosingFolderChanged();
}

} // namespace dravnel
