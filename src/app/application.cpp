#include "application.h"

#include "app_services.h"
#include "platform/desktop_platform.h"
#include "preferences/preferences.h"
#include "startup/startup.h"
#include "tools/automation.h"
#include "tools/first_frame.h"
#include "tools/screenshot_tour.h"
#include "tools/self_test.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <memory>
#include <optional>

namespace dravnel {

namespace {

struct LaunchOptions {
    bool selfTest = false;
    bool firstFrame = false;
    QString screenshotFolder;
    bool automation = false;
};

LaunchOptions parseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption selfTest(QStringLiteral("self-test"));
    const QCommandLineOption firstFrame(QStringLiteral("first-frame"));
    const QCommandLineOption screenshots(QStringLiteral("screenshots"), {}, QStringLiteral("dir"));
    const QCommandLineOption automation(QStringLiteral("automation"));
    for (auto option : {selfTest, firstFrame, screenshots, automation}) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.parse(arguments); // unknown arguments are ignored: the program takes none
    return {parser.isSet(selfTest), parser.isSet(firstFrame), parser.value(screenshots),
            parser.isSet(automation)};
}

QString failureDetails() {
    QStringList lines;
    if (const auto documents = Platform::instance().documentsFolder())
        lines << QStringLiteral("Data store folder: %1").arg(*documents);
    if (const auto preferences = Preferences::filePath())
        lines << QStringLiteral("Preferences file: %1").arg(*preferences);
    return lines.join(QLatin1Char('\n'));
}

int showStartupFailure(QGuiApplication& app, QQmlApplicationEngine& engine, const QString& message,
                       const LaunchOptions& options) {
    qCritical().noquote() << "Start-up failed:" << message;
    if (options.selfTest || options.firstFrame)
        return 1;
    engine.setInitialProperties(
        {{QStringLiteral("message"), message}, {QStringLiteral("details"), failureDetails()}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Dravnel/StartupFailure.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (window && !options.screenshotFolder.isEmpty())
        ScreenshotTour::grabOnceAndQuit(*window, options.screenshotFolder,
                                        QStringLiteral("00-startup-failure"));
    app.exec();
    return 1;
}

} // namespace

int runApplication(int& argc, char** argv) {
    FirstFrame::markLaunch();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Dravnel"));
    QGuiApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QGuiApplication::setApplicationVersion(QStringLiteral(DRAVNEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("dravnel"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/icon.png")));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    const LaunchOptions options = parseOptions(QGuiApplication::arguments());
    std::unique_ptr<SelfTest> selfTest;
    if (options.selfTest)
        selfTest = std::make_unique<SelfTest>(); // catches warnings from here on

    DesktopPlatform::install();
    const Result<startup::Started> started = startup::run();

    // Built before the engine, so they outlive it: bindings and handlers that run while the
    // window goes still find every object they reach.
    std::optional<AppServices> services;
    if (started)
        services.emplace(AppServices::Options{started->initialDark,
                                              QUrl(QStringLiteral(DRAVNEL_PRIVACY_POLICY_URL))});

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (!started)
        return showStartupFailure(app, engine, started.error(), options);
    services->registerImageProviders(engine);

    engine.load(Navigator::moduleFile(QStringLiteral("Main.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) {
        qCritical("The main window could not be loaded");
        return 1;
    }

    std::unique_ptr<ScreenshotTour> tour;
    std::unique_ptr<Automation> automation;
    if (options.firstFrame)
        FirstFrame::reportAndQuit(*window);
    if (selfTest)
        selfTest->start(engine, *window, *services);
    if (!options.screenshotFolder.isEmpty())
        tour = std::make_unique<ScreenshotTour>(*window, *services, options.screenshotFolder);
    if (options.automation)
        automation = std::make_unique<Automation>(*window, *services);

    return app.exec();
}

} // namespace dravnel
