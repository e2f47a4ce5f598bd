#include "services/files/app_listing.h"

#include <QTimer>

namespace dravnel {

namespace {
std::unique_ptr<AppListing>& installed() {
    static std::unique_ptr<AppListing> listing;
    return listing;
}
} // namespace

AppListing& AppListing::instance() {
    auto& listing = installed();
    if (!listing)
        listing = std::make_unique<NoAppListing>();
    return *listing;
}

void AppListing::install(std::unique_ptr<AppListing> listing) {
    installed() = std::move(listing);
}

void NoAppListing::installedApps(const AppListingQuery&, Done done) {
    QTimer::singleShot(0, [done = std::move(done)] { done({}); });
}

} // namespace dravnel
