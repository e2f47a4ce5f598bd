/*
 * Supplies makeNativePlatform from Qt alone. Folders come from QStandardPaths, and an empty
 * writable location becomes nullopt. Host name, system name and version come from QSysInfo, and
 * the company and product names are fixed texts. Addresses pass through the shared
 * systemInterfaceAddresses filter, so loopback and link-local ones never reach callers.
 */
#include "platform/platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace dravnel {

namespace {

// writableLocation returns an empty string when Qt cannot determine the location; that empty
// string becomes nullopt, so callers see no folder rather than an empty path.
std::optional<QString> location(QStandardPaths::StandardLocation which) {
    const QString path = QStandardPaths::writableLocation(which);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

// For a system without a platform folder of its own: what Qt alone can tell.
class DummyPlatform : public Platform {
public:
    std::optional<QString> documentsFolder() const override {
        return location(QStandardPaths::DocumentsLocation);
    }
    std::optional<QString> downloadsFolder() const override {
        return location(QStandardPaths::DownloadLocation);
    }
    std::optional<QString> roamingAppDataFolder() const override {
        return location(QStandardPaths::GenericConfigLocation);
    }

    QString hostName() const override { return QSysInfo::machineHostName(); }
    // The system name here is Qt's product type as it stands.
    QString systemName() const override { return QSysInfo::productType(); }
    QString systemVersion() const override { return QSysInfo::prettyProductName(); }

    QString companyName() const override { return QStringLiteral("Halvenor"); }
    QString productName() const override { return QStringLiteral("Dravnel"); }
    // completeBaseName keeps everything before the last dot: "dravnel.exe" gives "dravnel", and
    // "a.b.exe" gives "a.b".
    QString executableBaseName() const override {
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    }

    QList<InterfaceAddress> interfaceAddresses() const override {
        return systemInterfaceAddresses();
    }
};

} // namespace

std::unique_ptr<Platform> makeNativePlatform() {
    return std::make_unique<DummyPlatform>();
}

} // namespace dravnel
