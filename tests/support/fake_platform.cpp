/*
 * Builds a platform rooted in a test folder. The constructor creates Documents, Downloads and
 * Roaming under the root. openUrl only records the URL and returns openSucceeds, and install hands
 * ownership to Platform while keeping a reference.
 */
#include "fake_platform.h"

#include <QDir>

namespace dravnel::test {

FakePlatform::FakePlatform(const QString& root)
    : documents(root + QStringLiteral("/Documents"))
    , downloads(root + QStringLiteral("/Downloads"))
    , roaming(root + QStringLiteral("/Roaming")) {
    QDir().mkpath(*documents);
    QDir().mkpath(*downloads);
    QDir().mkpath(*roaming);
}

bool FakePlatform::openUrl(const QUrl& url) {
    openedUrls.append(url);
    return openSucceeds;
}

FakePlatform& FakePlatform::install(const QString& root) {
    auto platform = std::make_unique<FakePlatform>(root);
    // Taken before the move, because platform is empty afterwards.
    FakePlatform& ref = *platform;
    Platform::install(std::move(platform));
    return ref;
}

} // namespace dravnel::test
