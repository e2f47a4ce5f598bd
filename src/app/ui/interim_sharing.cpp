/*
 * Installs a sharing handler that first closes the topmost route. It then either reports sharing
 * as unavailable or asks for files and reports on the pick; each branch ends with done().
 */
#include "ui/interim_sharing.h"

#include "app_services.h"

namespace dravnel {

void installInterimSharing(AppServices& services) {
    services.sharing.setHandler(
        [&services](const QStringList& appList, bool isRawText, std::function<void()> done) {
            services.ui.closeTopmostRoute();
            const auto unavailable = [&services, done] {
                services.ui.showSnackBar(QStringLiteral("Sharing is not available in this build"));
                done();
            };
            // Text shares and shares aimed at listed apps never reach the file picker.
            if (isRawText || !appList.isEmpty()) {
                unavailable();
                return;
            }
            services.filePicker.pickFiles([&services, done, unavailable](QStringList paths) {
                if (paths.isEmpty()) {
                    services.ui.showSnackBar(QStringLiteral("No file chosen"));
                    done();
                    return;
                }
                unavailable();
            });
        });
}

} // namespace dravnel
