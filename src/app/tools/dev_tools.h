#pragma once

#include "application.h"
#include "tools/screenshot_tour.h"

#include <QString>
#include <memory>

namespace dravnel {

class SelfTest;

// The hidden switches of a development build, and the tools behind them:
//   --self-test        loads every view, visits every route, exits non-zero on any warning
//   --screenshots=DIR  walks the main states and saves a picture of each into DIR; with
//                      --screenshot-sizes=400x700,2560x1440 (and --screenshot-only=REGEX) each
//                      chosen picture at each size in both themes instead
//   --first-frame      prints the time of the first frame and exits (bench/startup.sh)
//   --automation       takes commands on standard input (tests/e2e, bench/transfer_ui.sh)
class DevTools : public LaunchTools {
public:
    // Made first thing in main: --first-frame counts from here.
    DevTools();
    ~DevTools() override;

    void applicationStarted(const QStringList& arguments) override;
    bool quitsOnStartupFailure() const override;
    void startupFailureShown(QQuickWindow& window) override;
    std::unique_ptr<QObject> mainWindowShown(QQmlApplicationEngine& engine, QQuickWindow& window,
                                             AppServices& services) override;

private:
    bool m_selfTestWanted = false;
    bool m_firstFrame = false;
    QString m_screenshotFolder;
    ScreenshotTour::Review m_review;
    bool m_automation = false;
    std::unique_ptr<SelfTest> m_selfTest;
};

} // namespace dravnel
