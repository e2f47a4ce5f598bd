#pragma once

#include <QString>

namespace dravnel::startup {

// What start-up leaves behind for the view.
struct Outcome {
    bool ok = false;
    // One line naming the file and the cause, when start-up failed.
    QString error;
    // The theme mode the view starts in: dark when "isDarkTheme" is exactly true.
    bool initialDark = true;
};

inline const QString kBoxName = QStringLiteral("appData");

// Runs the start-up sequence shared by the desktop program and the CLI: finds the documents
// folder, opens the store "appData" there and seeds "avatarPath", "username" and
// "queryPackages", loads and seeds the preferences, and registers the three shared state holders.
// Stops at the first failure.
Outcome run();

} // namespace dravnel::startup
