#include "platform/platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QSysInfo>

namespace dravnel {

namespace {

std::optional<QString> firstLocation(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool isLinkLocal(const QHostAddress& address)
{
    return address.isLinkLocal();
}

// The compiled-in names stand in for the version resource that Windows builds read.
class NativePlatform : public Platform {
public:
    std::optional<QString> documentsFolder() const override
    {
        return firstLocation(QStandardPaths::DocumentsLocation);
    }
    std::optional<QString> downloadsFolder() const override
    {
        return firstLocation(QStandardPaths::DownloadLocation);
    }
    std::optional<QString> roamingAppDataFolder() const override
    {
#ifdef Q_OS_WIN
        // %APPDATA%: the generic data location is the roaming one on Windows.
        return firstLocation(QStandardPaths::GenericDataLocation);
#else
        return firstLocation(QStandardPaths::GenericConfigLocation);
#endif
    }

    QString hostName() const override { return QSysInfo::machineHostName(); }

    QString systemName() const override
    {
#if defined(Q_OS_WIN)
        return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
        return QStringLiteral("macos");
#else
        return QStringLiteral("linux");
#endif
    }

    QString systemVersion() const override { return QSysInfo::prettyProductName(); }

    QString companyName() const override { return QStringLiteral("Halvenor"); }
    QString productName() const override { return QStringLiteral("Dravnel"); }

    QString executableBaseName() const override
    {
        const QString path = QCoreApplication::applicationFilePath();
        return path.isEmpty() ? QStringLiteral("dravnel") : QFileInfo(path).completeBaseName();
    }

    QList<InterfaceAddress> interfaceAddresses() const override
    {
        QList<InterfaceAddress> result;
        const auto interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface& iface : interfaces) {
            for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
                const QHostAddress address = entry.ip();
                if (address.isLoopback() || isLinkLocal(address))
                    continue;
                result.append({iface.humanReadableName(), address});
            }
        }
        return result;
    }
};

} // namespace

std::unique_ptr<Platform> makeNativePlatform()
{
    return std::make_unique<NativePlatform>();
}

} // namespace dravnel
