// The side screens' part of the --screenshots run.
#include "app_services.h"
#include "methods/history.h"
#include "platform/platform.h"
#include "services/files/app_listing.h"
#include "tools/screenshot_tour.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QTimer>

namespace dravnel {

namespace {

constexpr int kSettle = 700;

struct Look {
    QString name;
    bool dark;
    QSize size;
};

// A few applications with the program's own icon, to show how the list draws rows.
class SampleAppListing : public AppListing {
public:
    void installedApps(const AppListingQuery&, Done done) override {
        QFile file(QStringLiteral(":/assets/images/icon.png"));
        const QByteArray icon = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QList<InstalledApp> apps;
        for (const char* name : {"Calendar", "Camera",
                                 "Notes and a rather long application name "
                                 "that does not fit on one line",
                                 "Photo Editor", "Weather"})
            apps.append({QString::fromLatin1(name),
                         QStringLiteral("/data/app/%1/base.apk").arg(QString::fromLatin1(name)),
                         icon});
        QTimer::singleShot(0, [apps, done = std::move(done)] { done(apps); });
    }
};

// Sent files of several types, so the History page shows its icons, dates and long names.
void seedSentHistory() {
    const QString folder =
        Platform::instance().downloadsFolder().value_or(QDir::homePath()) + QStringLiteral("/");
    QStringList paths;
    for (const char* name : {"Quarterly report.final.pdf", "holiday-photo.png", "README",
                             "song.mp3", "index.html", "clip.mp4", "setup.exe",
                             "A file whose name is much too long to be shown on one line "
                             "of the list.jpeg"})
        paths << folder + QString::fromLatin1(name);
    if (const Result<> stored = methods::storeSentFileHistory(paths); !stored)
        qWarning().noquote() << stored.error();
}

} // namespace

QList<ScreenshotTour::Step> ScreenshotTour::sideScreenSteps() {
    QList<Step> steps;
    auto sampleApps = std::make_shared<SampleAppListing>();
    steps.append({0, [] { seedSentHistory(); }});
    const QList<Look> looks = {
        {QStringLiteral("narrow-dark"), true, QSize(520, 780)},
        {QStringLiteral("wide-dark"), true, QSize(1100, 720)},
        {QStringLiteral("narrow-light"), false, QSize(520, 780)},
        {QStringLiteral("wide-light"), false, QSize(1100, 720)},
    };
    const auto shot = [this](const QString& name) {
        return Step{kSettle, [this, name] { grab(name); }};
    };
    const auto pop = Step{0, [this] { m_services.navigator.pop(); }};
    for (const Look& look : looks) {
        const QString tag = QStringLiteral("-") + look.name;
        steps.append({kSettle, [this, look] {
                          if (look.dark)
                              m_services.theme.setDark();
                          else
                              m_services.theme.setLight();
                          m_services.appData.setBoolPreference(QStringLiteral("isDarkTheme"),
                                                               look.dark);
                          resize(look.size.width(), look.size.height());
                      }});

        steps.append(
            {kSettle, [this] { pushPage(QStringLiteral("views/drawer/HistoryPage.qml")); }});
        steps.append(shot(QStringLiteral("side-history-sent") + tag));
        steps.append({0, [this] { set(QStringLiteral("historyPage"), "currentTab", 1); }});
        steps.append(shot(QStringLiteral("side-history-received") + tag));
        steps.append(pop);

        steps.append(
            {kSettle, [this] { pushPage(QStringLiteral("views/drawer/SettingsPage.qml")); }});
        steps.append(shot(QStringLiteral("side-settings") + tag));
        steps.append({0, [this] { call(QStringLiteral("editProfileButton"), "clicked"); }});
        steps.append(
            {kSettle, [this] { call(QStringLiteral("editProfilePage"), "chooseAvatar", 3); }});
        steps.append(shot(QStringLiteral("side-profile") + tag));
        steps.append(pop);
        steps.append({kSettle, [this] { m_services.navigator.pop(); }});

        steps.append({kSettle, [this] { pushPage(QStringLiteral("views/drawer/AboutPage.qml")); }});
        steps.append(shot(QStringLiteral("side-about") + tag));
        steps.append({0, [this] { call(QStringLiteral("aboutPage"), "showCredits"); }});
        steps.append(shot(QStringLiteral("side-credits") + tag));
        steps.append({0, [this] { m_services.navigator.closeTopmost(); }});
        steps.append({kSettle, [this] { m_services.navigator.pop(); }});

        // The desktop lists no applications; the sample shows how rows look.
        steps.append(
            {kSettle, [this] { m_services.navigator.pushNamed(QStringLiteral("/apps")); }});
        steps.append(shot(QStringLiteral("side-apps") + tag));
        steps.append(pop);
        steps.append({kSettle, [this, sampleApps] {
                          m_services.transfers.hooks().appListing = sampleApps.get();
                          m_services.navigator.pushNamed(QStringLiteral("/apps"));
                      }});
        steps.append({kSettle, [this] {
                          QObject* model = find(QStringLiteral("appsModel"));
                          if (!model || !QMetaObject::invokeMethod(model, "toggle", Q_ARG(int, 1)))
                              ++m_failures;
                      }});
        steps.append(shot(QStringLiteral("side-apps-sample") + tag));
        steps.append({0, [this] { call(QStringLiteral("searchDialog"), "open"); }});
        steps.append({kSettle, [this] {
                          set(QStringLiteral("searchField"), "text", QStringLiteral("cam"));
                      }});
        steps.append(shot(QStringLiteral("side-apps-search") + tag));
        steps.append({0, [this] { m_services.navigator.closeTopmost(); }});
        steps.append({kSettle, [this] {
                          m_services.navigator.pop();
                          m_services.transfers.hooks().appListing = nullptr;
                      }});
    }

    // The messages of the History page, over the page.
    steps.append({kSettle, [this] { pushPage(QStringLiteral("views/drawer/HistoryPage.qml")); }});
    steps.append({kSettle, [this] {
                      m_services.snackBar.showPlainSnackBar(
                          QStringLiteral("Unable to open the file"));
                  }});
    steps.append(shot(QStringLiteral("side-history-unable-to-open")));
    steps.append({0, [this] { m_services.snackBar.dismiss(); }});
    steps.append({kSettle, [this] { call(QStringLiteral("clearButton"), "clicked"); }});
    steps.append(shot(QStringLiteral("side-history-cleared")));
    steps.append({0, [this] { m_services.snackBar.dismiss(); }});
    steps.append(pop);
    return steps;
}

} // namespace dravnel
