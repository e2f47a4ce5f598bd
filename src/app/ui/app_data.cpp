#include "ui/app_data.h"

#include "preferences/preferences.h"
#include "startup/startup.h"
#include "store/box.h"

#include <QDebug>
#include <QUrl>

namespace dravnel {

QString AppData::storeText(const QString& key) const {
    if (!store::Store::isOpen(startup::kBoxName))
        return {};
    const auto value = store::Store::box(startup::kBoxName).get(key);
    return value ? value->toText().value_or(QString()) : QString();
}

QString AppData::username() const {
    return storeText(QStringLiteral("username"));
}

QString AppData::avatarPath() const {
    return storeText(QStringLiteral("avatarPath"));
}

QUrl AppData::avatarUrl() const {
    const QString path = avatarPath();
    return path.isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc:/") + path);
}

void AppData::setAvatarPath(const QString& path) {
    if (path == avatarPath())
        return;
    if (const Result<> stored =
            store::Store::box(startup::kBoxName).put(QStringLiteral("avatarPath"), path);
        !stored)
        qWarning().noquote() << stored.error();
    Q_EMIT profileChanged();
}

bool AppData::setUsernameIfNotBlank(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (const Result<> stored =
            store::Store::box(startup::kBoxName).put(QStringLiteral("username"), trimmed);
        !stored) {
        qWarning().noquote() << stored.error();
        return false;
    }
    Q_EMIT profileChanged();
    return true;
}

QString AppData::avatarAsset(int number) {
    return QStringLiteral("assets/avatars/%1.png").arg(number);
}

bool AppData::boolPreference(const QString& key, bool fallback) const {
    return Preferences::loaded().getBool(key).value_or(fallback);
}

void AppData::setBoolPreference(const QString& key, bool value) {
    Preferences::loaded().setBool(key, value);
    Q_EMIT preferenceChanged(key);
}

} // namespace dravnel
