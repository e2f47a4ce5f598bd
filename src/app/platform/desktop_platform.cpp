#include "platform/desktop_platform.h"

#include <QDesktopServices>

namespace dravnel {

DesktopPlatform::DesktopPlatform(std::unique_ptr<Platform> native)
    : m_native(std::move(native)) {}

std::optional<QString> DesktopPlatform::documentsFolder() const {
    return m_native->documentsFolder();
}
std::optional<QString> DesktopPlatform::downloadsFolder() const {
    return m_native->downloadsFolder();
}
std::optional<QString> DesktopPlatform::roamingAppDataFolder() const {
    return m_native->roamingAppDataFolder();
}
QString DesktopPlatform::hostName() const {
    return m_native->hostName();
}
QString DesktopPlatform::systemName() const {
    return m_native->systemName();
}
QString DesktopPlatform::systemVersion() const {
    return m_native->systemVersion();
}
QString DesktopPlatform::companyName() const {
    return m_native->companyName();
}
QString DesktopPlatform::productName() const {
    return m_native->productName();
}
QString DesktopPlatform::executableBaseName() const {
    return m_native->executableBaseName();
}
QList<InterfaceAddress> DesktopPlatform::interfaceAddresses() const {
    return m_native->interfaceAddresses();
}
QChar DesktopPlatform::pathSeparator() const {
    return m_native->pathSeparator();
}

bool DesktopPlatform::openUrl(const QUrl& url) {
    return url.isValid() && QDesktopServices::openUrl(url);
}

void DesktopPlatform::install() {
    Platform::install(std::make_unique<DesktopPlatform>(makeNativePlatform()));
}

} // namespace dravnel
