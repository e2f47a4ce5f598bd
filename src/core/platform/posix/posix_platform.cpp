#include "platform/platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace dravnel {

namespace {

std::optional<QString> firstLocation(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// The native platform for Linux, macOS and other Unix systems. The compiled-in names stand in for
// the version resource that Windows builds read.
class PosixPlatform : public Platform {
public:
    std::optional<QString> documentsFolder() const override {
        return firstLocation(QStandardPaths::DocumentsLocation);
    }
    std::optional<QString> downloadsFolder() const override {
        return firstLocation(QStandardPaths::DownloadLocation);
    }
    // The XDG configuration folder plays the part of the roaming application data.
    std::optional<QString> roamingAppDataFolder() const override {
        return firstLocation(QStandardPaths::GenericConfigLocation);
    }

    QString hostName() const override { return QSysInfo::machineHostName(); }

    QString systemName() const override {
        // Asked for every progress report: the system is looked up once.
        static const QString name = QSysInfo::kernelType() == QLatin1String("darwin")
                                        ? QStringLiteral("macos")
                                        : QStringLiteral("linux");
        return name;
    }

    QString systemVersion() const override { return QSysInfo::prettyProductName(); }

    QString companyName() const override { return QStringLiteral("Halvenor"); }
    QString productName() const override { return QStringLiteral("Dravnel"); }

    QString executableBaseName() const override {
        const QString path = QCoreApplication::applicationFilePath();
        return path.isEmpty() ? QStringLiteral("dravnel") : QFileInfo(path).completeBaseName();
    }

    QList<InterfaceAddress> interfaceAddresses() const override {
        return systemInterfaceAddresses();
    }
};

} // namespace

std::unique_ptr<Platform> makeNativePlatform() {
    return std::make_unique<PosixPlatform>();
}

} // namespace dravnel
