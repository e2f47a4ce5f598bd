// Desktop notifications against a notification service of the test's own, on a private bus that
// the test starts: what is shown, a peer's name kept as plain text, and Approve/Deny answers.
#include "platform/desktop_notifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVariantMap>

using namespace dravnel;

// What a desktop's notification service does, as far as the program uses it.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Set by each test before DesktopNotifications is made, since that reads them when it starts.
    QStringList capabilities;
    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Shown> shown;
    QList<uint> closed;

public Q_SLOTS:
    // Exported as the D-Bus methods of the interface named in Q_CLASSINFO.
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int) {
        shown.append({summary, body, actions});
        // Ids start at 1 and follow the order of display, so the first notification gets id 1 and
        // the second id 2; emitAction relies on this.
        return uint(shown.size());
    }
    // Only records the id; no close signal is sent back.
    void CloseNotification(uint id) { closed.append(id); }
};

class TestDesktopNotifications : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // --print-address makes the daemon print its bus address on a line, which is read below.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address")});
        QVERIFY(m_daemon.waitForStarted());
        QTRY_VERIFY(m_daemon.canReadLine());
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }

    void cleanupTestCase() {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished();
        }
    }

    void init() {
        m_service = std::make_unique<FakeNotificationService>();
        QDBusConnection server = QDBusConnection::connectToBus(m_address, QStringLiteral("server"));
        QVERIFY(server.isConnected());
        // A fresh service object takes the well-known name and object path for each test.
        QVERIFY(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                      m_service.get(), QDBusConnection::ExportAllSlots));
    }

    void cleanup() {
        // Both named connections are dropped before the exported object is destroyed, so the next
        // init's connectToBus makes new ones.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        m_service.reset();
    }

    void approvalRequestShowsThePeerAsPlainText_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("withActions");
        const QString name = QStringLiteral("<b>Eve</b> & <a href=\"x\">co</a>");
        // With only "actions", the body is plain and holds the name verbatim.
        QTest::newRow("plain body, actions")
            << QStringList{QStringLiteral("actions")} << name + " is requesting for files." << true;
        // With only "body-markup", every <, >, &, and " in the name is escaped, and no buttons are
        // offered because "actions" is missing.
        QTest::newRow("markup body, no actions")
            << QStringList{QStringLiteral("body-markup")}
            << QStringLiteral("&lt;b&gt;Eve&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;co&lt;/a&gt; "
                              "is requesting for files.")
            << false;
    }

    void approvalRequestShowsThePeerAsPlainText() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        QFETCH(bool, withActions);
        m_service->capabilities = capabilities;
        DesktopNotifications notifications(client());
        QTRY_VERIFY(readCapabilitiesDone(notifications));
        notifications.showApprovalRequest(7, QStringLiteral("<b>Eve</b> & <a href=\"x\">co</a>"));
        QTRY_COMPARE(m_service->shown.size(), 1);
        QCOMPARE(m_service->shown[0].summary, QStringLiteral("Request from receiver"));
        QCOMPARE(m_service->shown[0].body, body);
        QCOMPARE(m_service->shown[0].actions.contains(QStringLiteral("approve")), withActions);
        QCOMPARE(m_service->shown[0].actions.contains(QStringLiteral("deny")), withActions);
    }

    void answersInTheNotificationReachTheRequest_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("approved");
        QTest::newRow("approve") << QStringLiteral("approve") << true;
        QTest::newRow("deny") << QStringLiteral("deny") << false;
    }

    void answersInTheNotificationReachTheRequest() {
        QFETCH(QString, action);
        QFETCH(bool, approved);
        m_service->capabilities = {QStringLiteral("actions")};
        // Ann's request 3 gets notification 1 and Bob's request 4 gets notification 2.
        DesktopNotifications notifications(client());
        QTRY_VERIFY(readCapabilitiesDone(notifications));
        QSignalSpy answered(&notifications, &DesktopNotifications::approvalAnswered);
        notifications.showApprovalRequest(3, QStringLiteral("Ann"));
        notifications.showApprovalRequest(4, QStringLiteral("Bob"));
        QTRY_COMPARE(m_service->shown.size(), 2);

        // A press on notification 2 answers request 4.
        emitAction(2, action);
        QTRY_COMPARE(answered.count(), 1);
        QCOMPARE(answered.at(0).at(0).toInt(), 4);
        QCOMPARE(answered.at(0).at(1).toBool(), approved);
        // The other request's notification goes when that request is settled elsewhere; a
        // second press on the answered one then reaches no one.
        notifications.withdraw(3);
        // Withdrawing request 3 closes its notification, id 1.
        QTRY_COMPARE(m_service->closed, QList<uint>{1});
        emitAction(2, action);
        emitAction(1, QStringLiteral("approve"));
        // The list of closed ids keeps its one entry, so none of the later presses causes another
        // close.
        QTRY_COMPARE(m_service->closed.size(), 1);
        // Delivers any late answer before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(answered.count(), 1);
    }

private:
    QDBusConnection client() {
        // Each DesktopNotifications in a test talks to the service through this connection.
        return QDBusConnection::connectToBus(m_address, QStringLiteral("client"));
    }

    // Capabilities arrive asynchronously; a notification shown before would lack the actions.
    bool readCapabilitiesDone(DesktopNotifications& notifications) {
        // Each call runs pending events once, so QTRY_VERIFY repeats it until the capabilities
        // reply is handled.
        QCoreApplication::processEvents();
        return notifications.capabilitiesKnown();
    }

    // Sends ActionInvoked from the service's side, with the notification id and the action key, as
    // if a button on that notification had been pressed.
    void emitAction(uint id, const QString& action) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << action;
        QDBusConnection(QStringLiteral("server")).send(signal);
    }

    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<FakeNotificationService> m_service;
};

// The tests need only a core application, not a GUI one.
QTEST_GUILESS_MAIN(TestDesktopNotifications)

#include "test_desktop_notifications.moc"
