/*
 * Walks the app through a fixed list of steps and saves a PNG for each step that has a picture
 * name. The constructor builds the list, optionally rewritten by reviewed, and waits for the first
 * swapped frame. take runs a step's action and tells m_readiness what must hold; m_poll then calls
 * poll every 100 ms until m_readiness gives a picture or 20 s pass. poll then saves, resumes the
 * readiness and moves on. Steps without a name only change state, but they still wait for it to
 * settle. After the last step the program exits with 0, or with 1 if any failure was counted.
 * grabOnceAndQuit is a separate one-picture path for the startup failure screen.
 */
#include "tools/screenshot_tour.h"

#include "app_services.h"
#include "tools/item_lookup.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QScreen>
#include <cstdio>
#include <memory>

namespace dravnel {

namespace {
// Window sizes used by the resize steps of the normal tour; review sizes come from the command
// line instead.
constexpr QSize kNarrow{520, 780};
constexpr QSize kWide{1100, 720};
constexpr int kPollMs = 100;
// A state that has not settled by then counts as a failure; the tour takes its picture anyway.
constexpr int kPatienceMs = 20000;
} // namespace

// For example, "400x700,2560x1440" gives two sizes. An entry that is not exactly two positive
// integers is dropped: "400x" splits into "400" and "", and the empty side reads as 0. The regex
// is stored as given.
ScreenshotTour::Review ScreenshotTour::Review::parse(const QString& sizes, const QString& only) {
    Review review;
    for (const QString& size : sizes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList sides = size.split(QLatin1Char('x'));
        if (sides.size() == 2 && sides[0].toInt() > 0 && sides[1].toInt() > 0)
            review.sizes.append(QSize(sides[0].toInt(), sides[1].toInt()));
    }
    review.only.setPattern(only);
    return review;
}

ScreenshotTour::ScreenshotTour(QQuickWindow& window, AppServices& services, QString folder,
                               const Review& review, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_services(services)
    , m_folder(std::move(folder))
    , m_readiness(window) {
    QDir().mkpath(m_folder);
    // The order of the three lists is the order of the run, and each step relies on the state the
    // previous ones left.
    m_shots = startShots();
    m_shots += sideScreenShots();
    m_shots += transferScreenShots();
    // In review mode the whole list is replaced, so only the review pictures are saved.
    if (!review.isEmpty())
        m_shots = reviewed(m_shots, review);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &ScreenshotTour::poll);
    connect(
        &m_window, &QQuickWindow::frameSwapped, this,
        [this] {
            // take sets m_current to zero or more, so only the first frame starts the tour and
            // later frames do nothing here.
            if (m_current < 0)
                take(0);
        },
        Qt::QueuedConnection);
}

QList<ScreenshotTour::Shot> ScreenshotTour::startShots() {
    // Opacity 1 means the fade-in has finished; a picture taken earlier would catch it half drawn.
    const auto pictureShown = [this] {
        const QObject* picture = find(QStringLiteral("splashPicture"));
        return picture && picture->property("opacity").toReal() >= 1.0;
    };
    const auto introShown = [this] {
        const QObject* page = find(QStringLiteral("introPage"));
        return page && page->property("opacity").toReal() >= 1.0;
    };
    // Entries with an empty name are steps without a picture. Their Ready still holds the next
    // step back until, for example, a dialog closed by closeTopmost is gone.
    return {
        {QStringLiteral("01-splash"), {}, {QStringLiteral("splashScreen"), {}, pictureShown}},
        {QStringLiteral("02-intro-welcome"), {}, {QStringLiteral("introPage"), {}, introShown}},
        {QStringLiteral("03-intro-connect"), call(QStringLiteral("introPage"), "goToPage", 1)},
        {{}, call(QStringLiteral("introPage"), "goToPage", 2)},
        {{}, call(QStringLiteral("introPage"), "chooseAvatar", 2)},
        {QStringLiteral("04-intro-profile"),
         set(QStringLiteral("usernameField"), "text", QStringLiteral("Alex"))},
        {QStringLiteral("05-home-wide-dark"),
         call(QStringLiteral("introPage"), "done"),
         {QStringLiteral("appShell")}},
        {QStringLiteral("06-home-narrow-dark"), [this] { resize(kNarrow); }},
        {QStringLiteral("07-home-narrow-light"), [this] { m_services.theme.setLight(); }},
        {QStringLiteral("08-home-wide-light"), [this] { resize(kWide); }},
        {QStringLiteral("09-side-menu-light"),
         call(QStringLiteral("appShell"), "openSideMenu"),
         {{}, QStringLiteral("sideMenu")}},
        {QStringLiteral("10-side-menu-dark"),
         [this] { m_services.theme.setDark(); },
         {{}, QStringLiteral("sideMenu")}},
        {{}, closeTopmost()},
        {QStringLiteral("11-help-dialog"),
         call(QStringLiteral("appShell"), "showHelp"),
         {{}, QStringLiteral("helpDialog")}},
        {{}, closeTopmost()},
        {QStringLiteral("12-share-options"),
         call(QStringLiteral("widescreenHome"), "openShareOptions"),
         {{}, QStringLiteral("shareOptions")}},
        {{},
         call(QStringLiteral("widescreenHome"), "openShareText"),
         {{}, QStringLiteral("shareTextDialog")}},
        {QStringLiteral("13-share-text"),
         set(QStringLiteral("shareTextField"), "text",
             QStringLiteral("Meeting notes: room 4B at 10:30")),
         {{}, QStringLiteral("shareTextDialog")}},
        {{}, closeTopmost()},
        {{}, closeTopmost()},
        {QStringLiteral("14-snack-bar"),
         [this] { m_services.snackBar.showSnackBar(QStringLiteral("No file chosen")); },
         {{}, {}, [this] { return m_services.snackBar.showing(); }}},
        {{}, [this] { m_services.snackBar.dismiss(); }},
        {{}, [this] { resize(kNarrow); }},
        {QStringLiteral("15-share-options-narrow"),
         call(QStringLiteral("mobileHome"), "openShareOptions"),
         {{}, QStringLiteral("shareOptions")}},
        {QStringLiteral("16-share-text-narrow"),
         call(QStringLiteral("mobileHome"), "openShareText"),
         {{}, QStringLiteral("shareTextDialog")}},
        {{}, closeTopmost()},
        {{}, closeTopmost()},
        {QStringLiteral("17-licenses"),
         open(QStringLiteral("/licenses")),
         {QStringLiteral("licensesPage")}},
        {{}, pop()},
    };
}

// Every original step is kept, with its name cleared, so the app passes through the same states.
// For each shot whose name matches the regex, the rewritten list first records the size and theme,
// then alternates a theme step and a named resize step, then restores the recorded look. With two
// sizes, one matching shot becomes 11 steps and 4 pictures, named like
// "03-intro-connect@400x700-light".
QList<ScreenshotTour::Shot> ScreenshotTour::reviewed(const QList<Shot>& shots,
                                                     const Review& review) {
    // What the tour had set before a review, given back after it.
    struct Before {
        QSize size;
        bool dark = false;
        bool darkDialogs = false;
    };
    // Shared by the capture step and the restore step of each matching shot; matching shots reuse
    // it one after another.
    auto before = std::make_shared<Before>();
    const auto look = [this](bool dark, bool darkDialogs) {
        dark ? m_services.theme.setDark() : m_services.theme.setLight();
        // Stored apart from the theme, so it is recorded and restored on its own; review pictures
        // set it to the same value as the theme.
        m_services.appData.setBoolPreference(QStringLiteral("isDarkTheme"), darkDialogs);
    };
    QList<Shot> result;
    for (const Shot& shot : shots) {
        if (shot.picture.isEmpty() || !review.only.match(shot.picture).hasMatch()) {
            result.append({QString(), shot.action, shot.ready});
            continue;
        }
        result.append({QString(), shot.action, shot.ready});
        result.append({QString(),
                       [this, before] {
                           // Runs once the original shot's Ready holds, so it records the look the
                           // tour had reached at that shot.
                           before->size = m_size;
                           before->dark = m_services.theme.isDark();
                           before->darkDialogs = m_services.appData.boolPreference(
                               QStringLiteral("isDarkTheme"), true);
                       },
                       shot.ready});
        for (const QSize size : review.sizes) {
            for (const bool dark : {false, true}) {
                const QString name =
                    QStringLiteral("%1@%2x%3-%4")
                        .arg(shot.picture)
                        .arg(size.width())
                        .arg(size.height())
                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                // The theme first, settled, then the size: the two at once rebuild rows of
                // a layout while it is being resized, which Qt 6.4 does not survive.
                result.append({QString(), [dark, look] { look(dark, dark); }, shot.ready});
                result.append({name, [this, size] { resize(size); }, shot.ready});
            }
        }
        result.append({QString(),
                       [this, before, look] {
                           look(before->dark, before->darkDialogs);
                           resize(before->size);
                       },
                       shot.ready});
    }
    return result;
}

// Waits for the first frame, then polls m_readiness without a size or condition. After 20 s it
// grabs the window as it is. It prints the path and exits with 1 if the file was saved, or 2 if
// not.
void ScreenshotTour::grabOnceAndQuit(QQuickWindow& window, const QString& folder,
                                     const QString& name) {
    QDir().mkpath(folder);
    auto readiness = std::make_shared<WindowReadiness>(window);
    readiness->expect({}, {}, true);
    auto* poll = new QTimer(&window);
    poll->setInterval(kPollMs);
    auto waited = std::make_shared<QElapsedTimer>();
    QObject::connect(poll, &QTimer::timeout, &window, [&window, folder, name, readiness, waited] {
        QString reason;
        QImage picture = readiness->look(&reason);
        if (picture.isNull() && waited->elapsed() < kPatienceMs)
            return;
        if (picture.isNull())
            picture = window.grabWindow();
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        const bool saved = picture.save(path);
        std::printf("%s\n", qPrintable(path));
        QCoreApplication::exit(saved ? 1 : 2);
    });
    // The isActive check keeps later frames from restarting the patience clock that the first
    // frame started.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, poll,
        [poll, waited] {
            if (!poll->isActive()) {
                waited->start();
                poll->start();
            }
        },
        Qt::QueuedConnection);
}

void ScreenshotTour::take(int index) {
    m_current = index;
    // Past the last step, every failure from fail turns into exit code 1.
    if (index >= m_shots.size()) {
        QCoreApplication::exit(m_failures == 0 ? 0 : 1);
        return;
    }
    const Shot& shot = m_shots[index];
    // Runs before the action, so the pointer is out of the way before anything new is drawn.
    keepPointerOutside();
    if (shot.action)
        shot.action();
    // The condition goes through waitingFor, which returns an empty string once the shot's Ready
    // holds. The last argument asks for a picture only when the step has a name.
    m_readiness.expect(
        m_size, [this, ready = shot.ready] { return waitingFor(ready); }, !shot.picture.isEmpty());
    m_waited.start();
    m_poll.start();
}

void ScreenshotTour::poll() {
    const Shot& shot = m_shots[m_current];
    QString reason;
    QImage picture = m_readiness.look(&reason);
    // A null image means the window is not ready yet. Polling goes on until kPatienceMs. After
    // that a failure such as "11-help-dialog: not ready after 20 s, still waiting for helpDialog
    // to open" is counted, and the current window is captured anyway.
    if (picture.isNull()) {
        if (m_waited.elapsed() < kPatienceMs)
            return;
        // Unnamed steps are numbered from 1 in the message.
        const QString name = shot.picture.isEmpty()
                                 ? QStringLiteral("step %1 (no picture)").arg(m_current + 1)
                                 : shot.picture;
        fail(QStringLiteral("%1: not ready after %2 s, still waiting for %3")
                 .arg(name)
                 .arg(kPatienceMs / 1000)
                 .arg(reason));
        picture = m_window.grabWindow();
    }
    m_poll.stop();
    if (!shot.picture.isEmpty())
        save(picture, shot.picture);
    // The readiness is resumed before the next step's action, then take moves the index forward.
    m_readiness.resume();
    take(m_current + 1);
}

// Checks the page, then the popup, then the custom condition, and names the first one not met; the
// empty result means all three hold.
QString ScreenshotTour::waitingFor(const Ready& ready) const {
    if (!ready.page.isEmpty()) {
        const QObject* navigator = find(QStringLiteral("navigator"));
        const auto* page =
            navigator ? navigator->property("currentItem").value<QObject*>() : nullptr;
        if (!page || page->objectName() != ready.page)
            return QStringLiteral("the page %1").arg(ready.page);
    }
    if (!ready.popup.isEmpty()) {
        bool open = false;
        const auto objects = m_window.findChildren<QObject*>();
        for (const QObject* object : objects) {
            // Matching is by prefix over all of the window's QObject children, and any one opened
            // match is enough.
            if (object->objectName().startsWith(ready.popup) && object->property("opened").toBool())
                open = true;
        }
        if (!open)
            return QStringLiteral("%1 to open").arg(ready.popup);
    }
    if (ready.when && !ready.when())
        return QStringLiteral("the shot's own condition");
    return {};
}

void ScreenshotTour::save(const QImage& picture, const QString& name) {
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (!picture.save(path)) {
        fail(QStringLiteral("could not save %1").arg(path));
        return;
    }
    // The flush lets a script reading the output see each path as soon as the file exists.
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
}

// Failures do not stop the tour; they only decide the final exit code.
void ScreenshotTour::fail(const QString& message) {
    ++m_failures;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

std::function<void()> ScreenshotTour::call(const QString& objectName, const char* method,
                                           const QVariant& argument) {
    // The target is looked up when the step runs, not when the list is built, since most objects
    // do not exist yet at construction.
    return [this, objectName, method, argument] {
        QObject* target = find(objectName);
        const bool ok =
            target && (argument.isValid()
                           ? QMetaObject::invokeMethod(target, method, Q_ARG(QVariant, argument))
                           : QMetaObject::invokeMethod(target, method));
        if (!ok)
            fail(QStringLiteral("could not call %1 on %2").arg(QLatin1String(method), objectName));
    };
}

std::function<void()> ScreenshotTour::set(const QString& objectName, const char* property,
                                          const QVariant& value) {
    return [this, objectName, property, value] {
        QObject* target = find(objectName);
        // A missing object and a false return from setProperty are both counted as one failure.
        if (!target || !target->setProperty(property, value))
            fail(QStringLiteral("could not set %1 on %2").arg(QLatin1String(property), objectName));
    };
}

std::function<void()> ScreenshotTour::open(const QString& route) {
    return [this, route] { m_services.navigator.pushNamed(route); };
}

std::function<void()> ScreenshotTour::closeTopmost() {
    return [this] { m_services.navigator.closeTopmost(); };
}

std::function<void()> ScreenshotTour::pop() {
    return [this] { m_services.navigator.pop(); };
}

void ScreenshotTour::keepPointerOutside() {
    // The display's pointer starts in the middle of the screen, over the window: whatever lies
    // under it would be drawn hovered in every picture.
    QScreen* screen = m_window.screen();
    // The pointer is moved only when it is over the window, and it goes to the screen's
    // bottom-right corner.
    if (!screen || !m_window.geometry().contains(QCursor::pos(screen)))
        return;
    QCursor::setPos(screen, screen->geometry().bottomRight());
}

void ScreenshotTour::resize(QSize size) {
    // Recorded so that readiness checks expect this size and a review can restore it.
    m_size = size;
    m_window.resize(size);
}

QObject* ScreenshotTour::find(const QString& objectName) const {
    // The visual tree under the content item is searched first; the window's QObject children are
    // the fallback.
    if (QQuickItem* item = findItem(m_window.contentItem(), objectName))
        return item;
    // Dialogs and sheets live in the overlay, outside the page tree.
    return m_window.findChild<QObject*>(objectName);
}

} // namespace dravnel
