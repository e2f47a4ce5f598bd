/*
 * Holds the process-wide Platform and the helpers built on it. instance creates the native
 * platform on first use unless install has already put one in the slot. install replaces whatever
 * the slot holds and destroys the previous object. applicationDataFolder joins the roaming folder
 * with the cleaned company and product names and creates the result.
 */
#include "platform/platform.h"

#include <QDir>
#include <QNetworkInterface>

namespace dravnel {

namespace {
// A function-local static, so the slot exists on first use whatever the order of static
// initialisation; it owns the current platform.
std::unique_ptr<Platform>& slot() {
    static std::unique_ptr<Platform> current;
    return current;
}
} // namespace

// By default no handler is available, so every request reports failure.
bool Platform::openUrl(const QUrl&) {
    return false;
}

QChar Platform::pathSeparator() const {
    return QDir::separator();
}

// The returned reference stays valid only until install replaces the platform, because the
// unique_ptr then destroys the old object.
Platform& Platform::instance() {
    auto& current = slot();
    if (!current)
        current = makeNativePlatform();
    return *current;
}

void Platform::install(std::unique_ptr<Platform> platform) {
    slot() = std::move(platform);
}

// Both IPv4 and IPv6 addresses pass. An interface with several addresses gives one entry for each,
// all carrying the same interface name.
QList<InterfaceAddress> systemInterfaceAddresses() {
    QList<InterfaceAddress> result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (!address.isLoopback() && !address.isLinkLocal())
                result.append({iface.humanReadableName(), address});
        }
    }
    return result;
}

// Characters are replaced before trimming: "My:App. " becomes "My_App. ", then the trailing space
// and the dot are chopped, which leaves "My_App".
QString cleanFolderName(const QString& name) {
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    QString cleaned = name;
    for (QChar& c : cleaned) {
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    }
    while (!cleaned.isEmpty() && (cleaned.back().isSpace() || cleaned.back() == QLatin1Char('.')))
        cleaned.chop(1);
    return cleaned.left(255);
}

// For example, roaming "/home/u/.config", company "Halvenor" and product "Dravnel" give
// "/home/u/.config/Halvenor/Dravnel". An empty cleaned company drops that level.
std::optional<QString> applicationDataFolder(const Platform& platform) {
    const auto roaming = platform.roamingAppDataFolder();
    if (!roaming)
        return std::nullopt;
    const QString company = cleanFolderName(platform.companyName());
    QString product = cleanFolderName(platform.productName());
    if (product.isEmpty())
        product = platform.executableBaseName();
    const QString own = company.isEmpty() ? product : joinLocalPath(company, product);
    const QString folder = joinLocalPath(*roaming, own);
    // The folder is created only when its path is at most 260 characters, and mkpath's result is
    // not checked, so the returned folder may not exist.
    if (folder.size() <= 260)
        QDir().mkpath(folder);
    return folder;
}

// Always adds '/': "/a" and "x" give "/a/x", while "C:\Data\" and "x" give "C:\Data\x".
QString joinLocalPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace dravnel
