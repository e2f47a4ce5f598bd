#pragma once

class QQuickWindow;

namespace dravnel {

// For the start-up benchmark: prints when the first frame reached the screen and quits.
class FirstFrame {
public:
    // Called first thing in main.
    static void markLaunch();
    // Prints "first-frame-epoch-ms E" (wall clock, for the script that launched us) and
    // "first-frame-ms M" (since markLaunch) after the first frame, then quits.
    static void reportAndQuit(QQuickWindow& window);
};

} // namespace dravnel
