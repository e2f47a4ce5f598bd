#pragma once

#include <QString>

namespace dravnel {

// What starting a share does to the windows: the desktop program works its navigator and snack
// bar; the CLI prints; tests record.
class SenderNavigation {
public:
    virtual ~SenderNavigation() = default;
    // Closes the topmost route (the sheet, dialog or page the share was started from).
    virtual void closeTopRoute() = 0;
    virtual void showSnackBar(const QString& text) = 0;
    // Opens the Share page over the current page.
    virtual void openSharePage(bool isRawText) = 0;
};

} // namespace dravnel
