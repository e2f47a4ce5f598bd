/*
 * Answers every app-listing query with an empty list, posted to the event loop.
 */
#include "services/files/app_listing.h"

#include <QTimer>

namespace dravnel {

void NoAppListing::installedApps(const AppListingQuery&, Done done) {
    QTimer::singleShot(0, [done = std::move(done)] { done({}); });
}

} // namespace dravnel
