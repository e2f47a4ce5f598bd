#include "tools/screenshot_tour.h"

#include "app_services.h"
#include "tools/item_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace dravnel {

namespace {
constexpr int kSettle = 700; // lets transitions and dialogs finish before a picture
constexpr QSize kNarrow{520, 780};
constexpr QSize kWide{1100, 720};
} // namespace

ScreenshotTour::ScreenshotTour(QQuickWindow& window, AppServices& services, QString folder,
                               QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_services(services)
    , m_folder(std::move(folder)) {
    QDir().mkpath(m_folder);
    m_steps = {
        {900, [this] { grab(QStringLiteral("01-splash")); }},
        {1600, [this] { grab(QStringLiteral("02-intro-welcome")); },
         [this] {
             const QObject* page = find(QStringLiteral("introPage"));
             return page && page->property("opacity").toReal() >= 1.0;
         }},
        {0, [this] { call(QStringLiteral("introPage"), "goToPage", 1); }},
        {kSettle, [this] { grab(QStringLiteral("03-intro-connect")); }},
        {0, [this] { call(QStringLiteral("introPage"), "goToPage", 2); }},
        {kSettle, [this] { call(QStringLiteral("introPage"), "chooseAvatar", 2); }},
        {0, [this] { set(QStringLiteral("usernameField"), "text", QStringLiteral("Alex")); }},
        {kSettle, [this] { grab(QStringLiteral("04-intro-profile")); }},
        {0, [this] { call(QStringLiteral("introPage"), "done"); }},
        {kSettle, [this] { grab(QStringLiteral("05-home-wide-dark")); }},
        {0, [this] { resize(kNarrow.width(), kNarrow.height()); }},
        {kSettle, [this] { grab(QStringLiteral("06-home-narrow-dark")); }},
        {0, [this] { m_services.theme.setLight(); }},
        {kSettle, [this] { grab(QStringLiteral("07-home-narrow-light")); }},
        {0, [this] { resize(kWide.width(), kWide.height()); }},
        {kSettle, [this] { grab(QStringLiteral("08-home-wide-light")); }},
        {0, [this] { call(QStringLiteral("appShell"), "openSideMenu"); }},
        {kSettle, [this] { grab(QStringLiteral("09-side-menu-light")); }},
        {0, [this] { m_services.theme.setDark(); }},
        {kSettle, [this] { grab(QStringLiteral("10-side-menu-dark")); }},
        {0, [this] { m_services.navigator.closeTopmost(); }},
        {kSettle, [this] { call(QStringLiteral("appShell"), "showHelp"); }},
        {kSettle, [this] { grab(QStringLiteral("11-help-dialog")); }},
        {0, [this] { m_services.navigator.closeTopmost(); }},
        {kSettle, [this] { call(QStringLiteral("widescreenHome"), "openShareOptions"); }},
        {kSettle, [this] { grab(QStringLiteral("12-share-options")); }},
        {0, [this] { call(QStringLiteral("widescreenHome"), "openShareText"); }},
        {kSettle,
         [this] {
             set(QStringLiteral("shareTextField"), "text",
                 QStringLiteral("Meeting notes: room 4B at 10:30"));
         }},
        {200, [this] { grab(QStringLiteral("13-share-text")); }},
        {0, [this] { m_services.navigator.closeTopmost(); }},
        {kSettle, [this] { m_services.navigator.closeTopmost(); }},
        {kSettle, [this] { m_services.snackBar.showSnackBar(QStringLiteral("No file chosen")); }},
        {kSettle, [this] { grab(QStringLiteral("14-snack-bar")); }},
        {0, [this] { resize(kNarrow.width(), kNarrow.height()); }},
        {kSettle, [this] { call(QStringLiteral("mobileHome"), "openShareOptions"); }},
        {kSettle, [this] { grab(QStringLiteral("15-share-options-narrow")); }},
        {0, [this] { call(QStringLiteral("mobileHome"), "openShareText"); }},
        {kSettle, [this] { grab(QStringLiteral("16-share-text-narrow")); }},
        {0, [this] { m_services.navigator.closeTopmost(); }},
        {kSettle, [this] { m_services.navigator.closeTopmost(); }},
        {kSettle,
         [this] {
             m_services.navigator.pushPage(
                 Navigator::moduleFile(QStringLiteral("views/drawer/LicensesPage.qml")));
         }},
        {kSettle, [this] { grab(QStringLiteral("17-licenses")); }},
        {0, [this] { m_services.navigator.pop(); }},
    };
    m_steps += sideScreenSteps();
    m_steps += transferScreenSteps();
    m_steps.append({kSettle, [this] { QCoreApplication::exit(m_failures == 0 ? 0 : 1); }});
    connect(
        &m_window, &QQuickWindow::frameSwapped, this,
        [this] {
            static bool started = false;
            if (!started) {
                started = true;
                runFrom(0);
            }
        },
        Qt::QueuedConnection);
}

void ScreenshotTour::grabOnceAndQuit(QQuickWindow& window, const QString& folder,
                                     const QString& name) {
    QDir().mkpath(folder);
    QTimer::singleShot(800, &window, [&window, folder, name] {
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        const bool saved = window.grabWindow().save(path);
        std::printf("%s\n", qPrintable(path));
        QCoreApplication::exit(saved ? 1 : 2);
    });
}

void ScreenshotTour::runFrom(int index, int waited) {
    if (index >= m_steps.size())
        return;
    constexpr int kPollMs = 100;
    const int delay = waited == 0 ? m_steps[index].delay : kPollMs;
    QTimer::singleShot(delay, this, [this, index, waited] {
        const Step& step = m_steps[index];
        if (step.ready && !step.ready() && waited < 10000) {
            runFrom(index, waited + kPollMs);
            return;
        }
        step.action();
        runFrom(index + 1);
    });
}

void ScreenshotTour::grab(const QString& name) {
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (!m_window.grabWindow().save(path)) {
        ++m_failures;
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        return;
    }
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
}

QObject* ScreenshotTour::find(const QString& objectName) const {
    if (QQuickItem* item = findItem(m_window.contentItem(), objectName))
        return item;
    // Dialogs and sheets live in the overlay, outside the page tree.
    return m_window.findChild<QObject*>(objectName);
}

void ScreenshotTour::call(const QString& objectName, const char* method, const QVariant& argument) {
    QObject* target = find(objectName);
    const bool ok =
        target &&
        (argument.isValid() ? QMetaObject::invokeMethod(target, method, Q_ARG(QVariant, argument))
                            : QMetaObject::invokeMethod(target, method));
    if (!ok) {
        ++m_failures;
        std::fprintf(stderr, "could not call %s on %s\n", method, qPrintable(objectName));
    }
}

void ScreenshotTour::set(const QString& objectName, const char* property, const QVariant& value) {
    QObject* target = find(objectName);
    if (!target || !target->setProperty(property, value)) {
        ++m_failures;
        std::fprintf(stderr, "could not set %s on %s\n", property, qPrintable(objectName));
    }
}

void ScreenshotTour::resize(int width, int height) {
    m_window.resize(width, height);
}

void ScreenshotTour::pushPage(const QString& page) {
    m_services.navigator.pushPage(Navigator::moduleFile(page));
}

} // namespace dravnel
