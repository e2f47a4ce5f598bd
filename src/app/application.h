#pragma once

#include <QStringList>
#include <memory>

class QObject;
class QQmlApplicationEngine;
class QQuickWindow;

namespace dravnel {

class AppServices;

// What developer tools attach to a run (tools/dev_tools.h, built only with DRAVNEL_DEV_TOOLS).
// The installed program runs without any.
class LaunchTools {
public:
    virtual ~LaunchTools() = default;

    // The application object exists (`arguments` is its command line); start-up has not run.
    virtual void applicationStarted(const QStringList& arguments) = 0;
    // Start-up failed: true ends the run at once, without the window that says so.
    virtual bool quitsOnStartupFailure() const = 0;
    // The window that says start-up failed is up.
    virtual void startupFailureShown(QQuickWindow& window) = 0;
    // The main window is up and every service built; what this returns goes before they do.
    virtual std::unique_ptr<QObject>
    mainWindowShown(QQmlApplicationEngine& engine, QQuickWindow& window, AppServices& services) = 0;
};

// Builds and wires the desktop program, then runs it: installs the desktop platform, runs
// start-up (a failure is shown in a small window and ends the program with a non-zero code),
// creates the objects the views use and loads the main window.
int runApplication(int& argc, char** argv, LaunchTools* tools = nullptr);

} // namespace dravnel
