/*
 * Passes the profile through to the app_data functions, turning absent values into empty text and
 * failed stores into warnings. After each change it emits profileChanged, so bound views read the
 * values again. Boolean preferences go to the held Preferences, and each write emits
 * preferenceChanged with its key.
 */
#include "ui/app_data.h"

#include "app_data/app_data.h"
#include "preferences/preferences.h"
#include "ui/ui_logging.h"

#include <QUrl>

namespace dravnel {

QString AppData::username() const {
    return app_data::username().value_or(QString());
}

QString AppData::avatarPath() const {
    return app_data::avatarPath().value_or(QString());
}

QUrl AppData::avatarUrl() const {
    const QString path = avatarPath();
    // An empty path gives an empty URL rather than a bare "qrc:/".
    return path.isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc:/") + path);
}

void AppData::setAvatarPath(const QString& path) {
    // An unchanged path is neither stored nor signalled.
    if (path == avatarPath())
        return;
    if (const Result<> stored = app_data::setAvatarPath(path); !stored)
        qCWarning(lcUi).noquote() << stored.error();
    // Emitted even when storing failed, so views show what is actually stored.
    Q_EMIT profileChanged();
}

bool AppData::setUsernameIfNotBlank(const QString& name) {
    // checkedUsername decides what is acceptable; on refusal nothing is stored or signalled.
    const Result<QString> checked = app_data::checkedUsername(name);
    if (!checked)
        return false;
    if (const Result<> stored = app_data::setUsername(*checked); !stored) {
        qCWarning(lcUi).noquote() << stored.error();
        return false;
    }
    Q_EMIT profileChanged();
    return true;
}

QString AppData::avatarAsset(int number) {
    return app_data::avatarAsset(number);
}

bool AppData::boolPreference(const QString& key, bool fallback) const {
    return m_preferences.getBool(key).value_or(fallback);
}

void AppData::setBoolPreference(const QString& key, bool value) {
    // A value that cannot be written has said why; it holds in memory for this run.
    static_cast<void>(m_preferences.setBool(key, value));
    // Emitted after every write, whether or not it reached storage.
    Q_EMIT preferenceChanged(key);
}

} // namespace dravnel
