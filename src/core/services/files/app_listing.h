#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace dravnel {

// One installed application, as the apps list shows and shares it.
struct InstalledApp {
    QString appName;
    QString apkFilePath; // full path of the application's package file
    QByteArray icon;     // the icon as encoded image bytes (PNG, ...); may be empty
};

// What to ask the system's app-listing service for.
struct AppListingQuery {
    bool includeSystemApps = false;
    bool includeAppIcons = true;
    bool onlyAppsWithLaunchIntent = false;
};

// The operating system's list of installed applications. Desktop systems have none: the
// default listing (NoAppListing) answers an empty list. Tests and other systems install their
// own as ServiceHooks::appListing.
class AppListing {
public:
    using Done = std::function<void(QList<InstalledApp> apps)>;

    virtual ~AppListing() = default;
    // Answers once, from the event loop, never from inside the call; a failed listing answers an
    // empty list.
    virtual void installedApps(const AppListingQuery& query, Done done) = 0;
};

// The listing of a system without an app-listing service: always empty.
class NoAppListing : public AppListing {
public:
    void installedApps(const AppListingQuery& query, Done done) override;
};

} // namespace dravnel
