#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace dravnel {

// One address of one network interface, in the order the system lists them.
struct InterfaceAddress {
    QString interfaceName;
    QHostAddress address;
};

// Everything the core needs to know about the system it runs on. The program installs the
// native implementation at start-up; tests install a fake pointing at temporary folders.
class Platform {
public:
    virtual ~Platform() = default;

    // Known folders; nullopt when the system reports none.
    virtual std::optional<QString> documentsFolder() const = 0;
    virtual std::optional<QString> downloadsFolder() const = 0;
    virtual std::optional<QString> roamingAppDataFolder() const = 0;

    virtual QString hostName() const = 0;
    // The system's name on the wire: "linux", "windows" or "macos".
    virtual QString systemName() const = 0;
    virtual QString systemVersion() const = 0;

    // Raw company and product names (cleaned by cleanFolderName before use) and the
    // executable's file name without extension, which stands in for a missing product name.
    virtual QString companyName() const = 0;
    virtual QString productName() const = 0;
    virtual QString executableBaseName() const = 0;

    // Every address of every interface except loopback and link-local, both families,
    // interfaces in system order and addresses in order within each.
    virtual QList<InterfaceAddress> interfaceAddresses() const = 0;

    // Opens a file, folder or link with the system's default handler. The headless core
    // cannot do this itself; the desktop program installs an implementation that can.
    virtual bool openUrl(const QUrl& url);

    // The separator of local paths: '\\' on Windows, '/' elsewhere.
    virtual QChar pathSeparator() const;

    // The process-wide instance. Until one is installed, the native one is created on first use.
    static Platform& instance();
    static void install(std::unique_ptr<Platform> platform);
};

// Native implementation for the system the program was built for.
std::unique_ptr<Platform> makeNativePlatform();

// The system's interface addresses without loopback and link-local ones, in system order.
QList<InterfaceAddress> systemInterfaceAddresses();

// Makes a company or product name fit for a folder name: the characters < > : " / \ | ? *
// become '_', trailing white space and dots go, and the result is cut to 255 characters.
// Returns an empty text when nothing is left.
QString cleanFolderName(const QString& name);

// The program's own folder under the roaming application-data folder:
// company/product, with the executable's name standing in for a missing product name.
std::optional<QString> applicationDataFolder(const Platform& platform);

// Joins a folder and a name with the local separator, without doubling a trailing one.
QString joinLocalPath(const QString& folder, const QString& name);

} // namespace dravnel
