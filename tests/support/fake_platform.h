#pragma once

#include "platform/platform.h"

#include <QStringList>
#include <QUrl>

namespace dravnel::test {

// A platform whose folders, names and addresses are whatever the test sets.
class FakePlatform : public Platform {
public:
    // Folders default to subfolders of `root`, created on construction.
    explicit FakePlatform(const QString& root);

    std::optional<QString> documentsFolder() const override { return documents; }
    std::optional<QString> downloadsFolder() const override { return downloads; }
    std::optional<QString> roamingAppDataFolder() const override { return roaming; }
    QString hostName() const override { return host; }
    QString systemName() const override { return system; }
    QString systemVersion() const override { return version; }
    QString companyName() const override { return company; }
    QString productName() const override { return product; }
    QString executableBaseName() const override { return executable; }
    QList<InterfaceAddress> interfaceAddresses() const override { return addresses; }
    bool openUrl(const QUrl& url) override;

    // Installs a FakePlatform as the process-wide platform and returns it.
    static FakePlatform& install(const QString& root);

    std::optional<QString> documents;
    std::optional<QString> downloads;
    std::optional<QString> roaming;
    QString host = QStringLiteral("testhost");
    QString system = QStringLiteral("linux");
    QString version = QStringLiteral("Test OS 1.0");
    QString company = QStringLiteral("Halvenor");
    QString product = QStringLiteral("Dravnel");
    QString executable = QStringLiteral("dravnel");
    QList<InterfaceAddress> addresses;
    bool openSucceeds = true;
    QList<QUrl> openedUrls;
};

} // namespace dravnel::test
