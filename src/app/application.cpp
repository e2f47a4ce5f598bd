/*
 * Builds the desktop program in a fixed order and then runs its event loop: it names the
 * application, lets a window that is already running take the files from the command line, runs
 * start-up, builds the services, and loads either the failure window or the main window. The
 * services are created before the QML engine, so they are destroyed after it. The helpers above
 * only shape what start-up failure shows and which arguments count as files.
 */
#include "application.h"

#include "app_services.h"
#include "platform/desktop_notifications.h"
#include "platform/desktop_platform.h"
#include "platform/scene_graph_backend.h"
#include "preferences/preferences.h"
#include "startup/startup.h"
#include "ui/attention.h"
#include "ui/ui_logging.h"
#include "ui/window_handover.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <memory>
#include <optional>

namespace dravnel {

namespace {

// Each line appears only when the platform or the preferences can name its location. When neither
// can, the result is an empty string.
QString failureDetails() {
    QStringList lines;
    if (const auto documents = Platform::instance().documentsFolder())
        lines << QStringLiteral("Data store folder: %1").arg(*documents);
    if (const auto preferences = Preferences::filePath())
        lines << QStringLiteral("Preferences file: %1").arg(*preferences);
    return lines.join(QLatin1Char('\n'));
}

// This always returns 1, either at once when the tools ask to quit or after the person closes the
// failure window and the event loop ends.
int showStartupFailure(QGuiApplication& app, QQmlApplicationEngine& engine, const QString& message,
                       LaunchTools* tools) {
    qCCritical(lcUi).noquote() << "Start-up failed:" << message;
    if (tools && tools->quitsOnStartupFailure())
        return 1;
    engine.setInitialProperties(
        {{QStringLiteral("message"), message}, {QStringLiteral("details"), failureDetails()}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Dravnel/StartupFailure.qml")));
    // The failure window itself did not load, so nothing can be shown and the run simply ends.
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (window && tools)
        tools->startupFailureShown(*window);
    app.exec();
    return 1;
}

// The files named on the command line, as absolute paths: a window started elsewhere reads them.
// Options (the platform's, the developer tools') are not files; "--" ends them.
QStringList fileArguments(const QStringList& arguments) {
    // For example, "dravnel -v a.pdf -- -b.pdf" yields the absolute paths of a.pdf and -b.pdf.
    // mid(1) skips the program's own name, and once "--" is seen, leading dashes no longer mark
    // options.
    QStringList files;
    bool options = true;
    for (const QString& argument : arguments.mid(1)) {
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && argument.startsWith(QLatin1Char('-')))
            continue;
        files << QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    }
    return files;
}

} // namespace

int runApplication(int& argc, char** argv, LaunchTools* tools) {
    // A QApplication, so that Qt's own file dialog is there wherever the desktop has none.
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Dravnel"));
    QGuiApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QGuiApplication::setApplicationVersion(QStringLiteral(DRAVNEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.halvenor.Dravnel"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/icon.png")));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // The tools see the command line before the platform is installed and before start-up runs.
    if (tools)
        tools->applicationStarted(QGuiApplication::arguments());

    DesktopPlatform::install();
    // One window per data store: a running one takes the files and comes forward.
    const QStringList files = fileArguments(QCoreApplication::arguments());
    // A true result means another window took the files, so this run ends with 0 and never runs
    // start-up.
    if (WindowHandover::handOver(files))
        return 0;
    Result<startup::Started> started = startup::run();

    // Built before the engine, so they outlive it: bindings and handlers that run while the
    // window goes still find every object they reach.
    std::optional<AppServices> services;
    // On failure the optional stays empty, and the failure branch below returns before anything
    // dereferences it.
    if (started)
        services.emplace(AppServices::Options{*started->preferences, started->initialDark,
                                              QUrl(QStringLiteral(DRAVNEL_PRIVACY_POLICY_URL))});

    // The handler captures a guarded pointer to the snack bar queue rather than the services, so a
    // call that comes late does nothing.
    if (services && DesktopPlatform::installed()) {
        // The answer may come after the window has gone.
        DesktopPlatform::installed()->setOpenFailedHandler(
            [snackBar = QPointer<SnackBarQueue>(&services->snackBar)](const QUrl& url) {
                if (snackBar)
                    snackBar->showPlainSnackBar(
                        QCoreApplication::translate("Opening",
                                                    "No program on this computer opens %1")
                            .arg(url.fileName()));
            });
    }

    // The backend is picked before the QML engine and any window exist.
    chooseSceneGraphBackend();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The failure window reuses this engine, so it already has the import path added above.
    if (!started)
        return showStartupFailure(app, engine, started.error(), tools);
    services->registerImageProviders(engine);

    engine.load(Navigator::moduleFile(QStringLiteral("Main.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) {
        qCCritical(lcUi) << "The main window could not be loaded";
        return 1;
    }

    // Opened files need the window, so it is set before any files are opened.
    services->openedFiles.setWindow(window);
    WindowHandover handover;
    QObject::connect(&handover, &WindowHandover::handedOver, &services->openedFiles,
                     &OpenedFiles::open);
    // Listening starts only after the connection is made, so a handover that arrives early still
    // reaches openedFiles.
    handover.listen();
    if (!files.isEmpty())
        services->openedFiles.open(files);
    DesktopNotifications notifications;
    Attention attention(services->ui, services->engine.engine().receiver(), notifications,
                        services->openedFiles);
    attention.setWindow(window);

    // This is held until exec returns. As the last local declared, it is destroyed first, before
    // attention, the handover, the engine and the services.
    const std::unique_ptr<QObject> attached =
        tools ? tools->mainWindowShown(engine, *window, *services) : nullptr;

    return app.exec();
}

} // namespace dravnel
