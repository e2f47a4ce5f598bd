/*
 * Turns the hidden command-line switches into flags in applicationStarted. At the launcher's later
 * hooks it starts the matching tools: the first-frame report, the self test, the screenshot tour
 * and the automation command reader. The tools made in mainWindowShown hang off one returned
 * object, so the caller decides how long they live.
 */
#include "tools/dev_tools.h"

#include "tools/automation.h"
#include "tools/first_frame.h"
#include "tools/screenshot_tour.h"
#include "tools/self_test.h"

#include <QCommandLineParser>

namespace dravnel {

DevTools::DevTools() {
    FirstFrame::markLaunch();
}

DevTools::~DevTools() = default;

void DevTools::applicationStarted(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption selfTest(QStringLiteral("self-test"));
    const QCommandLineOption firstFrame(QStringLiteral("first-frame"));
    const QCommandLineOption screenshots(QStringLiteral("screenshots"), {}, QStringLiteral("dir"));
    const QCommandLineOption automation(QStringLiteral("automation"));
    const QCommandLineOption sizes(QStringLiteral("screenshot-sizes"), {}, QStringLiteral("list"));
    const QCommandLineOption only(QStringLiteral("screenshot-only"), {}, QStringLiteral("regex"));
    // The loop takes each option by value, so each copy is flagged hidden from help before it is
    // added; the isSet and value lookups below pass the unflagged originals, which the parser
    // matches by name.
    for (auto option : {selfTest, firstFrame, screenshots, automation, sizes, only}) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.parse(arguments); // unknown arguments are ignored: the program takes none
    m_selfTestWanted = parser.isSet(selfTest);
    m_firstFrame = parser.isSet(firstFrame);
    m_screenshotFolder = parser.value(screenshots);
    m_review = ScreenshotTour::Review::parse(parser.value(sizes), parser.value(only));
    m_automation = parser.isSet(automation);
    if (m_selfTestWanted)
        m_selfTest = std::make_unique<SelfTest>(); // catches warnings from here on
}

// True for --self-test or --first-frame; --screenshots or --automation alone leave this false.
bool DevTools::quitsOnStartupFailure() const {
    return m_selfTestWanted || m_firstFrame;
}

void DevTools::startupFailureShown(QQuickWindow& window) {
    if (!m_screenshotFolder.isEmpty())
        ScreenshotTour::grabOnceAndQuit(window, m_screenshotFolder,
                                        QStringLiteral("00-startup-failure"));
}

std::unique_ptr<QObject> DevTools::mainWindowShown(QQmlApplicationEngine& engine,
                                                   QQuickWindow& window, AppServices& services) {
    // This object is the parent of the tour and the automation object, so whoever holds the
    // returned pointer keeps them alive, and destroying it deletes them too.
    auto attached = std::make_unique<QObject>();
    if (m_firstFrame)
        FirstFrame::reportAndQuit(window);
    if (m_selfTest)
        m_selfTest->start(engine, window, services);
    if (!m_screenshotFolder.isEmpty())
        new ScreenshotTour(window, services, m_screenshotFolder, m_review, attached.get());
    if (m_automation)
        new Automation(window, services, attached.get());
    return attached;
}

} // namespace dravnel
