#include "platform/platform.h"

// The native platform for Linux and macOS; Windows has its own in windows_platform.cpp.
#ifndef Q_OS_WIN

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

// The compiled-in names stand in for the version resource that Windows builds read.
class NativePlatform : public Platform {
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
#if defined(Q_OS_MACOS)
        return QStringLiteral("macos");
#else
        return QStringLiteral("linux");
#endif
    }

    QString systemVersion() const override {
        return QSysInfo::prettyProductName();
    }

    QString companyName() const override {
        return QStringLiteral("Halvenor");
    }
    QString productName() const override {
        return QStringLiteral("Dravnel");
    }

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
    return std::make_unique<NativePlatform>();
}

} // namespace dravnel

#endif // !Q_OS_WIN
