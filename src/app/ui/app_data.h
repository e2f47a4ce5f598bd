#pragma once

#include "app_data/app_data.h"
#include "preferences/preferences.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace dravnel {

// The views' window on the open store "appData" and the preferences: the profile (user name and
// avatar) as observable values, and the boolean preferences the views read and write.
class AppData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString username READ username NOTIFY profileChanged)
    Q_PROPERTY(QString avatarPath READ avatarPath WRITE setAvatarPath NOTIFY profileChanged)
    // "qrc:/" + avatarPath, ready for an Image.
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl NOTIFY profileChanged)
    // The longest name the name fields take.
    Q_PROPERTY(int usernameMaxLength READ usernameMaxLength CONSTANT)
public:
    // Reads and writes the boolean preferences in `preferences`, which must outlive it.
    explicit AppData(Preferences& preferences, QObject* parent = nullptr)
        : QObject(parent)
        , m_preferences(preferences) {}

    QString username() const;
    QString avatarPath() const;
    QUrl avatarUrl() const;
    void setAvatarPath(const QString& path);
    static int usernameMaxLength() { return int(app_data::kMaxUsernameLength); }

    // Stores the name without surrounding white space; a blank, over-long or control-character
    // name leaves the stored one. True when it stored.
    Q_INVOKABLE bool setUsernameIfNotBlank(const QString& name);
    // "assets/avatars/N.png" for N from 1 to 4.
    Q_INVOKABLE static QString avatarAsset(int number);

    // A boolean preference; `fallback` when absent or of another kind.
    Q_INVOKABLE bool boolPreference(const QString& key, bool fallback = false) const;
    Q_INVOKABLE void setBoolPreference(const QString& key, bool value);

Q_SIGNALS:
    void profileChanged();
    void preferenceChanged(const QString& key);

private:
    Preferences& m_preferences;
};

} // namespace dravnel
