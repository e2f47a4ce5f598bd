#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

namespace dravnel {

// Facts about the program the views show: its version, the makers' privacy page, and the
// third-party components it is built from with their licence texts.
class AppInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QUrl privacyPolicyUrl READ privacyPolicyUrl CONSTANT)
    Q_PROPERTY(QVariantList licenseComponents READ licenseComponents CONSTANT)
public:
    explicit AppInfo(QUrl privacyPolicyUrl, QObject* parent = nullptr);

    QString version() const;
    QUrl privacyPolicyUrl() const { return m_privacyPolicyUrl; }
    // One map per component: "name", "version", "license", "file".
    QVariantList licenseComponents() const;
    Q_INVOKABLE QString licenseText(const QString& file) const;

    // Opens a link or file with the system's default handler; failures are silent.
    Q_INVOKABLE bool openUrl(const QUrl& url) const;

private:
    QUrl m_privacyPolicyUrl;
};

} // namespace dravnel
