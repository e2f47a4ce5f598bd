/*
 * Tests the app's UI-facing services: route lookup, popup closing, the snack bar queue, approval
 * callbacks, the file picker, profile fields, icon glyphs and licence texts. Before each test,
 * init makes a temporary home and installs the fake platform on it. It then runs startup and
 * builds AppServices over the preferences that startup returns. After each test, cleanup takes
 * these down again, services first and home last, so no test sees another's store or settings.
 */
#include "app_data/app_data.h"
#include "app_services.h"
#include "preferences/preferences.h"
#include "startup/startup.h"
#include "store/box.h"
#include "support/fake_platform.h"
#include "support/program_state.h"
#include "support/temp_home.h"

#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace dravnel;

// Stands in for a QML dialog or sheet: something Navigator can close.
class FakePopup : public QObject {
    Q_OBJECT
public:
    // Counts calls to close, so a test can tell which of several popups Navigator closed.
    int closed = 0;
    // Invokable, so that it can be called by name through Qt's meta-object system.
    Q_INVOKABLE void close() { ++closed; }
};

class TestAppUi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The home must exist before the platform and startup, so that both use its paths. AppServices
    // holds the preferences by reference, so m_preferences must outlive m_services.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        test::FakePlatform::install(m_home->path());
        Result<startup::Started> started = startup::run();
        QVERIFY(started.ok());
        m_preferences = std::move(started->preferences);
        m_services = std::make_unique<AppServices>(AppServices::Options{*m_preferences, true, {}});
    }

    // Services go first because they were built on the preferences and store; the home goes last,
    // so that its folder outlives everything that may write into it.
    void cleanup() {
        m_services.reset();
        test::resetProgramState();
        m_home.reset();
    }

    // Every named route opens a page that is compiled in, the main ones among them.
    void everyRouteHasItsPage() {
        // Each route's page URL must name a compiled-in resource: a page whose path is
        // /qt/qml/Home.qml, for example, is checked as the file :/qt/qml/Home.qml.
        const QStringList routes = m_services->navigator.routes();
        for (const char* route : {"/", "/home", "/sharepage", "/receivepage", "/history", "/apps"})
            QVERIFY2(routes.contains(QString::fromLatin1(route)), route);
        for (const QString& route : routes) {
            const QUrl page = m_services->navigator.pageUrl(route);
            QVERIFY2(!page.isEmpty(), qPrintable(route));
            QVERIFY2(QFile::exists(QLatin1Char(':') + page.path()), qPrintable(page.toString()));
        }
    }

    void unknownRouteChangesNothing() {
        auto& navigator = m_services->navigator;
        QSignalSpy pushes(&navigator, &Navigator::pushRequested);
        // The test also fails if this warning is never printed, so an unknown route must be
        // reported as well as ignored.
        QTest::ignoreMessage(QtWarningMsg, "No page for the route /settingsx");
        navigator.pushNamed(QStringLiteral("/settingsx"));
        QCOMPARE(pushes.count(), 0);
    }

    // Popups are closed newest first, and only an empty popup list lets closeTopmost pop a page.
    void closeTopmostClosesTheNewestPopupThenPops() {
        auto& navigator = m_services->navigator;
        QSignalSpy pops(&navigator, &Navigator::popRequested);
        FakePopup sheet;
        auto dialog = std::make_unique<FakePopup>();
        navigator.popupOpened(&sheet);
        navigator.popupOpened(dialog.get());
        QCOMPARE(navigator.openPopupCount(), 2);

        navigator.closeTopmost();
        // Only the newest popup, the dialog, is closed; the sheet is left open.
        QCOMPARE(dialog->closed, 1);
        QCOMPARE(sheet.closed, 0);

        // A popup that is gone (closed and destroyed) no longer counts.
        dialog.reset();
        navigator.closeTopmost();
        QCOMPARE(sheet.closed, 1);
        // Closing does not unregister a popup: the sheet still counts until popupClosed is called,
        // so no pop is requested yet.
        QCOMPARE(pops.count(), 0);

        navigator.popupClosed(&sheet);
        navigator.closeTopmost();
        QCOMPARE(pops.count(), 1);
    }

    // The second message waits in the queue, pending 1, while the first shows. showSnackBar gives
    // a floating bar and showPlainSnackBar does not.
    void snackBarsWaitForTheCurrentOne() {
        auto& bar = m_services->snackBar;
        bar.showSnackBar(QStringLiteral("first"));
        bar.showPlainSnackBar(QStringLiteral("second"));
        QVERIFY(bar.showing());
        QCOMPARE(bar.text(), QStringLiteral("first"));
        QVERIFY(bar.floating());
        QCOMPARE(bar.pending(), 1);

        bar.dismiss();
        QVERIFY(!bar.showing());
        // The next message does not appear within the dismiss call itself; it shows only once the
        // event loop has run, hence the QTRY.
        QTRY_VERIFY(bar.showing());
        QCOMPARE(bar.text(), QStringLiteral("second"));
        QVERIFY(!bar.floating());
        QCOMPARE(bar.pending(), 0);

        // Its time up, it goes by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!bar.showing(), SnackBarQueue::kShowMilliseconds * 3);
    }

    void approvalsReachTheirOwnRequest() {
        auto& ui = m_services->ui;
        QSignalSpy asked(&ui, &UiBridge::approvalRequested);
        QList<std::pair<QString, bool>> answers;
        ui.askApproval(QStringLiteral("Ann"), QStringLiteral("linux"), [&](bool ok) {
            answers.append({QStringLiteral("Ann"), ok});
        });
        ui.askApproval(QStringLiteral("Bob"), QStringLiteral("windows"), [&](bool ok) {
            answers.append({QStringLiteral("Bob"), ok});
        });
        QCOMPARE(asked.count(), 2);
        QCOMPARE(ui.pendingApprovals(), 2);
        // Each approvalRequested signal carries the request id as its first argument and the
        // peer's name as its second.
        const int annId = asked.at(0).at(0).toInt();
        const int bobId = asked.at(1).at(0).toInt();
        QCOMPARE(asked.at(1).at(1).toString(), QStringLiteral("Bob"));

        // Answers are given in the opposite order from the requests, to show that routing goes by
        // id, not by order.
        ui.answerApproval(bobId, false);
        ui.answerApproval(annId, true);
        ui.answerApproval(annId, false); // a second answer reaches no one
        QCOMPARE(answers, (QList<std::pair<QString, bool>>{{QStringLiteral("Bob"), false},
                                                           {QStringLiteral("Ann"), true}}));
        QCOMPARE(ui.pendingApprovals(), 0);
    }

    void pickerHandsBackLocalPaths() {
        auto& picker = m_services->filePicker;
        QStringList first{QStringLiteral("untouched")};
        QStringList second;
        // The string "untouched" proves that the first callback really is called, with an empty
        // list.
        picker.pickFiles([&](QStringList paths) { first = paths; });
        // A new request while the dialog is open answers the earlier one as cancelled.
        picker.pickFiles([&](QStringList paths) { second = paths; });
        QVERIFY(first.isEmpty());
        QVERIFY(picker.picking());
        picker.filesChosen({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                            QUrl(QStringLiteral("https://example.org/x")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/c.pdf"))});
        // The https URL is dropped and local URLs become plain paths, with spaces kept as they
        // are.
        QCOMPARE(second,
                 (QStringList{QStringLiteral("/tmp/a b.txt"), QStringLiteral("/tmp/c.pdf")}));
        QVERIFY(!picker.picking());
    }

    // "before" as the stored value means the typed name was refused and the earlier one kept. 64
    // characters pass and 65 do not, and blanks alone, a line break and a right-to-left override
    // character are all refused.
    void usernameIsTrimmedBoundedAndPlain_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Sam"
                               << "Sam";
        QTest::newRow("surrounding blanks") << " \tSam Lee  "
                                            << "Sam Lee";
        QTest::newRow("only blanks") << "   "
                                     << "before";
        QTest::newRow("empty") << ""
                               << "before";
        QTest::newRow("64 characters")
            << QString(64, QLatin1Char('n')) << QString(64, QLatin1Char('n'));
        QTest::newRow("65 characters") << QString(65, QLatin1Char('n')) << "before";
        QTest::newRow("line break inside") << "Sam\nLee"
                                           << "before";
        QTest::newRow("direction override") << QString::fromUtf8("Sam\u202eeeL") << "before";
    }

    void usernameIsTrimmedBoundedAndPlain() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Seeds the earlier value directly in the box, so that a refused name shows up as
        // unchanged.
        QVERIFY(store::Store::box(app_data::kBoxName)
                    .put(QStringLiteral("username"), QStringLiteral("before")));
        m_services->appData.setUsernameIfNotBlank(typed);
        QCOMPARE(m_services->appData.username(), stored);
    }

    void avatarIsStoredAsItsAssetPath() {
        auto& data = m_services->appData;
        QSignalSpy changed(&data, &AppData::profileChanged);
        // The box keeps the relative asset path, while avatarUrl adds the qrc:/ prefix; a single
        // change gives exactly one profileChanged.
        data.setAvatarPath(AppData::avatarAsset(3));
        QCOMPARE(store::Store::box(app_data::kBoxName).get(QStringLiteral("avatarPath"))->toText(),
                 QStringLiteral("assets/avatars/3.png"));
        QCOMPARE(data.avatarUrl(), QUrl(QStringLiteral("qrc:/assets/avatars/3.png")));
        QCOMPARE(changed.count(), 1);
    }

    void roundedIconNamesDrawTheRegularGlyph() {
        const auto& icons = m_services->icons;
        QVERIFY(!icons.fontFamily().isEmpty());
        QVERIFY(!icons.glyph(QStringLiteral("wifi")).isEmpty());
        // A name ending in _rounded gives the same glyph as its plain name.
        QCOMPARE(icons.glyph(QStringLiteral("wifi_rounded")), icons.glyph(QStringLiteral("wifi")));
        QTest::ignoreMessage(QtWarningMsg, "Unknown icon no_such_icon");
        QVERIFY(icons.glyph(QStringLiteral("no_such_icon")).isEmpty());
    }

    // Every listed component's file must give text, while a path that climbs out of the folder and
    // an absolute path both give nothing.
    void licenceTextsStayInTheirFolder() {
        const auto& info = m_services->info;
        const QVariantList components = info.licenseComponents();
        QVERIFY(!components.isEmpty());
        for (const QVariant& component : components) {
            const QString file = component.toMap().value(QStringLiteral("file")).toString();
            QVERIFY2(!info.licenseText(file).isEmpty(), qPrintable(file));
        }
        QVERIFY(info.licenseText(QStringLiteral("../images/icon.png")).isEmpty());
        QVERIFY(info.licenseText(QStringLiteral("/etc/passwd")).isEmpty());
    }

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppServices> m_services;
};

// qExec runs each private slot as a test, with init before it and cleanup after it.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestAppUi test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_app_ui.moc"
