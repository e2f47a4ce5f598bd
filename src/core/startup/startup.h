#pragma once

#include "common/result.h"
#include "preferences/preferences.h"

#include <QString>
#include <memory>

namespace dravnel::startup {

// What start-up leaves behind for the view.
struct Started {
    // The theme mode the view starts in: dark when "isDarkTheme" is exactly true.
    bool initialDark = true;
    // The loaded and seeded preferences, for the caller to own for the rest of the run.
    std::unique_ptr<Preferences> preferences;
};

// Runs the start-up sequence shared by the desktop program and the CLI: finds the documents
// folder, opens the store "appData" there and seeds "avatarPath", "username" and
// "queryPackages", and loads and seeds the preferences. Stops at the first failure, with one line
// naming the file and the cause. A seed that cannot be written is only reported: the program goes
// on, as it would with any later write that fails.
Result<Started> run();

} // namespace dravnel::startup
