/*
 * Reads the program's facts from build-time macros and the licence resources, and opens links
 * through the platform layer.
 */
#include "ui/app_info.h"

#include "platform/platform.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace dravnel {

namespace {
// Resource folder that file names are appended to directly, hence the trailing slash.
const QString kLicenseFolder = QStringLiteral(":/assets/licenses/");
}

AppInfo::AppInfo(QUrl privacyPolicyUrl, QObject* parent)
    : QObject(parent)
    , m_privacyPolicyUrl(std::move(privacyPolicyUrl)) {}

QString AppInfo::version() const {
    return QStringLiteral(DRAVNEL_VERSION);
}

QVariantList AppInfo::licenseComponents() const {
    QFile file(kLicenseFolder + QStringLiteral("components.json"));
    // An unreadable list gives an empty list; so does JSON that is not an array, since array() is
    // then empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array().toVariantList();
}

QString AppInfo::licenseText(const QString& file) const {
    // Only plain file names of the licence folder.
    if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1String("..")))
        return {};
    QFile text(kLicenseFolder + file);
    if (!text.open(QIODevice::ReadOnly))
        return {};
    // Licence texts are read as UTF-8; a missing file gives empty text.
    return QString::fromUtf8(text.readAll());
}

QString AppInfo::contactEmail() const {
    return QStringLiteral(DRAVNEL_CONTACT_EMAIL);
}

QUrl AppInfo::contactMailUrl() const {
    return QUrl(QStringLiteral("mailto:") + contactEmail());
}

QString AppInfo::companyPageUrl() const {
    return QStringLiteral(DRAVNEL_COMPANY_PAGE_URL);
}

QString AppInfo::developerName() const {
    return QStringLiteral(DRAVNEL_DEVELOPER_NAME);
}

bool AppInfo::openUrl(const QUrl& url) const {
    // The result is whatever the platform layer reports.
    return Platform::instance().openUrl(url);
}

} // namespace dravnel
