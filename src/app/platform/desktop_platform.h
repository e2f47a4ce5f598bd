#pragma once

#include "platform/platform.h"

#include <QUrl>
#include <functional>
#include <memory>

namespace dravnel {

// The native platform of the core, plus what only a GUI program can do: opening files, folders and
// links with the system's default handler.
class DesktopPlatform : public Platform {
public:
    explicit DesktopPlatform(std::unique_ptr<Platform> native);

    std::optional<QString> documentsFolder() const override;
    std::optional<QString> downloadsFolder() const override;
    std::optional<QString> roamingAppDataFolder() const override;
    QString hostName() const override;
    QString systemName() const override;
    QString systemVersion() const override;
    QString companyName() const override;
    QString productName() const override;
    QString executableBaseName() const override;
    QList<InterfaceAddress> interfaceAddresses() const override;
    QChar pathSeparator() const override;

    // A local file is opened through xdg-open where there is one, whose answer comes later:
    // when no program could open the file, `m_openFailed` hears of it.
    bool openUrl(const QUrl& url) override;
    void setOpenFailedHandler(std::function<void(const QUrl& url)> handler) {
        m_openFailed = std::move(handler);
    }
    // The installed desktop platform, if it is the process-wide one.
    static DesktopPlatform* installed();

    // Installs the desktop platform over the native one as the process-wide platform.
    static void install();

private:
    std::unique_ptr<Platform> m_native;
    std::function<void(const QUrl& url)> m_openFailed;
};

} // namespace dravnel
