// The side screens' part of the --screenshots run.
#include "app_services.h"
#include "methods/history.h"
#include "platform/platform.h"
#include "services/files/app_listing.h"
#include "tools/screenshot_tour.h"
#include "ui/ui_logging.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QTimer>
#include <memory>

namespace dravnel {

namespace {

// One pass over the side screens: the suffix for its picture names, the theme and the window size.
struct Look {
    QString name;
    bool dark;
    QSize size;
};

// A few applications with the program's own icon, to show how the list draws rows.
class SampleAppListing : public AppListing {
public:
    // Ignores the query and answers with the same five rows every time; each row's path is built
    // from its name, and all rows share one icon.
    void installedApps(const AppListingQuery&, Done done) override {
        QFile file(QStringLiteral(":/assets/images/icon.png"));
        // When the resource cannot be read the icon is left empty, and the rows are still listed.
        const QByteArray icon = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QList<InstalledApp> apps;
        for (const char* name : {"Calendar", "Camera",
                                 "Notes and a rather long application name "
                                 "that does not fit on one line",
                                 "Photo Editor", "Weather"})
            apps.append({QString::fromLatin1(name),
                         QStringLiteral("/data/app/%1/base.apk").arg(QString::fromLatin1(name)),
                         icon});
        // The answer is posted to the event loop rather than given at once, so the page gets it
        // after installedApps has returned, as it would from a listing that takes time.
        QTimer::singleShot(0, [apps, done = std::move(done)] { done(apps); });
    }
};

// Sent files of several types, so the History page shows its icons, dates, sizes and long
// names; all but the last are there (the tour's home is a temporary one).
void seedSentHistory() {
    // Falls back to the home folder when the platform names no downloads folder; the trailing
    // slash lets each name be appended directly.
    const QString folder =
        Platform::instance().downloadsFolder().value_or(QDir::homePath()) + QStringLiteral("/");
    QStringList paths;
    // Multiplied by 7 before each file is sized: the first file gets 7 000 bytes, the second 49
    // 000, the seventh 823 543 000, so the list shows sizes across several units.
    qint64 size = 1000;
    for (const char* name : {"Quarterly report.final.pdf", "holiday-photo.png", "README",
                             "song.mp3", "index.html", "clip.mp4", "setup.exe",
                             "A file whose name is much too long to be shown on one line "
                             "of the list.jpeg"}) {
        paths << folder + QString::fromLatin1(name);
        QFile file(paths.constLast());
        // The eighth path is appended before this check, which makes the size 8, so that file is
        // never created and the History page lists one sent file that is absent.
        if (paths.size() < 8 && file.open(QIODevice::WriteOnly))
            file.resize(size *= 7);
    }
    // A failed store only logs; the tour goes on, and the History shots show whatever was stored.
    if (const Result<> stored = methods::storeSentFileHistory(paths); !stored)
        qCWarning(lcUi).noquote() << stored.error();
}

} // namespace

QList<ScreenshotTour::Shot> ScreenshotTour::sideScreenShots() {
    QList<Shot> shots;
    // Held by a shared pointer and captured by the actions below, so it lives as long as the table
    // of shots; the services are only handed a raw pointer to it.
    auto sampleApps = std::make_shared<SampleAppListing>();
    // Seeded once, before the first look, so all four passes show the same history.
    shots.append({{}, [] { seedSentHistory(); }});
    const QList<Look> looks = {
        {QStringLiteral("narrow-dark"), true, QSize(520, 780)},
        {QStringLiteral("wide-dark"), true, QSize(1100, 720)},
        {QStringLiteral("narrow-light"), false, QSize(520, 780)},
        {QStringLiteral("wide-light"), false, QSize(1100, 720)},
    };
    const QString history = QStringLiteral("historyPage");
    const QString settings = QStringLiteral("settingsPage");
    const QString profile = QStringLiteral("editProfilePage");
    const QString about = QStringLiteral("aboutPage");
    const QString apps = QStringLiteral("appsList");
    const QString shell = QStringLiteral("appShell");
    // False while the appsLoading object is missing or still running, so an Apps shot waits until
    // the list has finished loading.
    const auto appsListed = [this] {
        const QObject* loading = find(QStringLiteral("appsLoading"));
        return loading && !loading->property("running").toBool();
    };
    // Each look runs the same sequence, and each picture name ends with the look's tag, e.g.
    // side-settings-narrow-dark.
    for (const Look& look : looks) {
        const QString tag = QStringLiteral("-") + look.name;
        shots += {
            {{},
             [this, look] {
                 if (look.dark)
                     m_services.theme.setDark();
                 else
                     m_services.theme.setLight();
                 // The stored preference is set along with the theme, as the Settings page does,
                 // because the dialogs read the preference.
                 m_services.appData.setBoolPreference(QStringLiteral("isDarkTheme"), look.dark);
                 // Every later shot in this pass waits for the window at this size.
                 resize(look.size);
             }},

            {QStringLiteral("side-history-sent") + tag,
             open(QStringLiteral("/history")),
             {history}},
            {QStringLiteral("side-history-clear") + tag,
             call(QStringLiteral("clearHistoryDialog"), "open"),
             {history, QStringLiteral("clearHistoryDialog")}},
            {{}, closeTopmost(), {history}},
            {QStringLiteral("side-history-received") + tag,
             set(history, "currentTab", 1),
             {history}},
            {{}, pop(), {shell}},

            {QStringLiteral("side-settings") + tag, open(QStringLiteral("/settings")), {settings}},
            {{}, call(QStringLiteral("editProfileButton"), "clicked"), {profile}},
            {QStringLiteral("side-profile") + tag, call(profile, "chooseAvatar", 3), {profile}},
            {{}, pop(), {settings}},
            {{}, pop(), {shell}},

            {QStringLiteral("side-about") + tag, open(QStringLiteral("/about")), {about}},
            {QStringLiteral("side-credits") + tag,
             call(about, "showCredits"),
             {about, QStringLiteral("creditsDialog")}},
            {{}, closeTopmost(), {about}},
            {{}, pop(), {shell}},

            // The desktop lists no applications; the sample shows how rows look.
            {QStringLiteral("side-apps") + tag,
             [this] { m_services.navigator.pushNamed(QStringLiteral("/apps")); },
             {apps, {}, appsListed}},
            {{}, pop(), {shell}},
            {{},
             [this, sampleApps] {
                 // The sample listing is installed before the page is pushed, so the page's first
                 // query reaches it.
                 m_services.setAppListing(sampleApps.get());
                 m_services.navigator.pushNamed(QStringLiteral("/apps"));
             },
             {apps, {}, appsListed}},
            {QStringLiteral("side-apps-sample") + tag,
             [this] {
                 QObject* model = find(QStringLiteral("appsModel"));
                 // A failure is recorded with fail(), but the shot still waits for the apps page
                 // and the tour goes on.
                 if (!model || !QMetaObject::invokeMethod(model, "toggle", Q_ARG(int, 1)))
                     fail(QStringLiteral("could not choose an application"));
             },
             {apps}},
            {{},
             call(QStringLiteral("searchDialog"), "open"),
             {apps, QStringLiteral("searchDialog")}},
            {QStringLiteral("side-apps-search") + tag,
             set(QStringLiteral("searchField"), "text", QStringLiteral("cam")),
             {apps, QStringLiteral("searchDialog")}},
            {{}, closeTopmost(), {apps}},
            {{},
             [this] {
                 // The page goes first and the listing is cleared after it, so the next pass's
                 // first Apps shot again runs without the sample.
                 m_services.navigator.pop();
                 m_services.setAppListing(nullptr);
             },
             {shell}},
        };
    }

    // The messages of the History page, over the page.
    const auto snackBarShown = [this] { return m_services.snackBar.showing(); };
    // Runs once after the four passes, so these pictures carry no tag and are taken in the last
    // look, wide and light.
    shots += {
        {{}, open(QStringLiteral("/history")), {history}},
        {QStringLiteral("side-history-unable-to-open"),
         [this] {
             // Shown directly on the snack bar; the shot waits until the snack bar reports that it
             // is showing.
             m_services.snackBar.showPlainSnackBar(QStringLiteral("Unable to open the file"));
         },
         {history, {}, snackBarShown}},
        {{}, [this] { m_services.snackBar.dismiss(); }, {history}},
        {QStringLiteral("side-history-cleared"),
         call(QStringLiteral("clearButton"), "clicked"),
         {history, {}, snackBarShown}},
        {{}, [this] { m_services.snackBar.dismiss(); }, {history}},
        {{}, pop(), {shell}},
    };
    return shots;
}

} // namespace dravnel
