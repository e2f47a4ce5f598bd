#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

namespace dravnel {

// Facts about the program the views show: its version, the makers' privacy page and contacts,
// and the third-party components it is built from with their licence texts.
class AppInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QUrl privacyPolicyUrl READ privacyPolicyUrl CONSTANT)
    Q_PROPERTY(QVariantList licenseComponents READ licenseComponents CONSTANT)
    // The About page's entries: the makers' mail address (and its "mailto:" link), their
    // company page and the developer named in the credits. Build settings of the program.
    Q_PROPERTY(QString contactEmail READ contactEmail CONSTANT)
    Q_PROPERTY(QUrl contactMailUrl READ contactMailUrl CONSTANT)
    Q_PROPERTY(QString companyPageUrl READ companyPageUrl CONSTANT)
    Q_PROPERTY(QString developerName READ developerName CONSTANT)
public:
    explicit AppInfo(QUrl privacyPolicyUrl, QObject* parent = nullptr);

    QString version() const;
    QUrl privacyPolicyUrl() const { return m_privacyPolicyUrl; }
    // One map per component: "name", "version", "license", "file".
    QVariantList licenseComponents() const;
    Q_INVOKABLE QString licenseText(const QString& file) const;
    QString contactEmail() const;
    QUrl contactMailUrl() const;
    QString companyPageUrl() const;
    QString developerName() const;

    // Opens a link or file with the system's default handler; failures are silent.
    Q_INVOKABLE bool openUrl(const QUrl& url) const;

private:
    QUrl m_privacyPolicyUrl;
};

} // namespace dravnel
