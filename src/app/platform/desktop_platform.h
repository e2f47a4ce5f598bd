#pragma once

#include "platform/platform.h"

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

    bool openUrl(const QUrl& url) override;

    // Installs the desktop platform over the native one as the process-wide platform.
    static void install();

private:
    std::unique_ptr<Platform> m_native;
};

} // namespace dravnel
