#include "ui/app_info.h"

#include "platform/platform.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace dravnel {

namespace {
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
    return QString::fromUtf8(text.readAll());
}

bool AppInfo::openUrl(const QUrl& url) const {
    return Platform::instance().openUrl(url);
}

} // namespace dravnel
