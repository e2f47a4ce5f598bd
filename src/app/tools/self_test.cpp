/*
 * Collects every message above info level from construction on, passing each on to the handler
 * that was installed before, and puts that handler back on destruction. start() clears the
 * engine's test addresses, compiles each QML file found under the module's resource folder, then
 * builds a list of steps: an idle step, a push and a pop for each named route, a snack bar, the
 * light theme, the dark theme, and finish(). The steps begin 2.5 seconds after the first frame is
 * swapped and run 400 ms apart. finish() prints the outcome and exits with 0 when no problem was
 * recorded, else with 1.
 */
#include "tools/self_test.h"

#include "app_services.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace dravnel {

namespace {

// A function-local static, created on first use, shared by the message handler and finish().
QStringList& problems() {
    static QStringList list;
    return list;
}

// Whatever handler was in place before construction; messages are forwarded to it, so they still
// reach the usual output.
QtMessageHandler g_previous = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Debug and info messages pass through unrecorded; warnings, critical and fatal messages count
    // as problems.
    if (type != QtDebugMsg && type != QtInfoMsg)
        problems() << message;
    if (g_previous)
        g_previous(type, context, message);
}

// Runs `steps` one after another, `gap` milliseconds apart.
void runSteps(QList<std::function<void()>> steps, int gap) {
    if (steps.isEmpty())
        return;
    // Each call runs one step and moves the rest into a timer. With three steps and a gap of 400
    // they run at 0, 400 and 800 ms, and a last call at 1200 ms finds the list empty.
    auto step = steps.takeFirst();
    step();
    QTimer::singleShot(gap, [steps = std::move(steps), gap] { runSteps(steps, gap); });
}

} // namespace

SelfTest::SelfTest() {
    g_previous = qInstallMessageHandler(recordMessage);
}

SelfTest::~SelfTest() {
    qInstallMessageHandler(g_previous);
}

void SelfTest::start(QQmlApplicationEngine& engine, QQuickWindow& window, AppServices& services) {
    // The Receive page scans when it opens: with no local address there is nothing to probe,
    // so the self-test never reaches the network.
    services.engine.call(
        [](TransferEngine& engine) { engine.hooks().testAddresses = QStringList{}; });

    // Every view must compile, including those no route reaches yet.
    QDirIterator files(QStringLiteral(":/qt/qml/Dravnel"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // Counts the files tried, not the ones that compiled; zero means the folder held no QML file
    // at all.
    int compiled = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        // The iterator yields paths beginning ":/", so prefixing "qrc" gives a "qrc:/…" URL.
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + path));
        // A broken file is recorded and the loop goes on, so every broken file is listed.
        if (component.isError())
            problems() << component.errorString();
        ++compiled;
    }
    if (compiled == 0)
        problems() << QStringLiteral("No QML file found in the module");

    // After the splash, visit every route and come back.
    QList<std::function<void()>> steps;
    // Runs at once and only costs one gap, which adds to the wait before the first route.
    steps << [] {}; // the splash plays meanwhile
    const QStringList routes = services.navigator.routes();
    for (const QString& route : routes) {
        // The route is copied into the step; services is captured by reference and must outlive
        // the whole run.
        steps << [&services, route] { services.navigator.pushNamed(route); };
        steps << [&services] { services.navigator.pop(); };
    }
    steps << [&services] { services.snackBar.showSnackBar(QStringLiteral("Self-test")); };
    steps << [&services] { services.theme.setLight(); };
    steps << [&services] { services.theme.setDark(); };
    steps << [this] { finish(); };
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [steps] {
            // A static flag, so only the first frame swap in the process starts the steps; later
            // frames return here.
            static bool started = false;
            if (started)
                return;
            started = true;
            // 2500 ms leaves the splash time to play before the first step.
            QTimer::singleShot(2500, [steps] { runSteps(steps, 400); });
        },
        Qt::QueuedConnection);
}

void SelfTest::finish() {
    if (problems().isEmpty()) {
        std::printf("self-test passed\n");
        QCoreApplication::exit(0);
        return;
    }
    // The size is cast to long long to match %lld.
    std::fprintf(stderr, "self-test failed with %lld problem(s):\n",
                 static_cast<long long>(problems().size()));
    for (const QString& problem : problems())
        std::fprintf(stderr, "  %s\n", qPrintable(problem));
    // Exit code 1 marks a failed run, after every problem has been printed.
    QCoreApplication::exit(1);
}

} // namespace dravnel
