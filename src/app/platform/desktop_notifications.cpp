/*
 * Shows approval requests and receive notices through the session bus's notification service, and
 * turns clicks on them into signals. The constructor subscribes to the service's action and close
 * signals and asks for its capabilities, which decide whether Approve and Deny are offered and
 * whether text is escaped. Replies to notify() map each notification id to its request key in
 * m_requests, which the action, close and withdraw paths read and remove. A withdraw that comes
 * before its id is parked in m_withdrawnEarly and completed when the id arrives.
 */
#include "platform/desktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace dravnel {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kApprove = QStringLiteral("approve");
const QString kDeny = QStringLiteral("deny");
const QString kDefault = QStringLiteral("default");
} // namespace

QDBusConnection DesktopNotifications::sessionBusIfRunning() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A bus counts as running when its address variable is set or the runtime directory holds a
    // socket named bus; neither check starts one.
    const bool hasBus =
        !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
        (!runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus"))));
    // A connection under a name never opened is not connected, so the constructor, notify() and
    // withdraw() do nothing with it.
    return hasBus ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("no bus"));
}

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
    readCapabilities();
}

void DesktopNotifications::readCapabilities() {
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"));
    // Until this reply arrives, m_actions and m_markup stay false: an earlier request offers no
    // Approve or Deny, and its text is sent as given.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        const QDBusPendingReply<QStringList> reply = *watcher;
        watcher->deleteLater();
        // On an error both flags stay false and capabilitiesKnown() stays false.
        if (reply.isError())
            return;
        m_actions = reply.value().contains(QStringLiteral("actions"));
        m_markup = reply.value().contains(QStringLiteral("body-markup"));
        m_capabilitiesKnown = true;
    });
}

QString DesktopNotifications::plain(const QString& text) const {
    // A service that reads markup in the body would read it in a peer's name too.
    return m_markup ? text.toHtmlEscaped() : text;
}

void DesktopNotifications::showApprovalRequest(int key, const QString& peerName) {
    QStringList actions{kDefault, QStringLiteral("Open Dravnel")};
    if (m_actions)
        actions << kApprove << QStringLiteral("Approve") << kDeny << QStringLiteral("Deny");
    notify(QStringLiteral("Request from receiver"),
           plain(peerName) + plain(QStringLiteral(" is requesting for files.")), actions, key);
}

void DesktopNotifications::showReceiveFinished() {
    notify(QStringLiteral("Files received"), plain(QStringLiteral("All files have arrived.")),
           {kDefault, QStringLiteral("Open Dravnel")}, -1);
}

void DesktopNotifications::notify(const QString& summary, const QString& body,
                                  const QStringList& actions, int key) {
    if (!m_bus.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.halvenor.Dravnel"));
    // Only approval requests (key 0 or more) are marked critical; the receive notice passes -1.
    if (key >= 0)
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(2));
    // Notify's arguments in order: application name, id 0 for a new notification, icon, summary,
    // body, actions as id and label pairs, hints, and -1 to let the service choose the timeout.
    call << QStringLiteral("Dravnel") << uint(0) << QStringLiteral("dravnel") << summary << body
         << actions << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, key] {
        const QDBusPendingReply<uint> reply = *watcher;
        watcher->deleteLater();
        if (reply.isError() || key < 0)
            return;
        // Withdrawn before its id was known: the id is recorded only so that withdraw() finds it
        // and closes the notification at once.
        if (m_withdrawnEarly.removeAll(key) > 0) {
            m_requests.insert(reply.value(), key);
            withdraw(key);
            return;
        }
        m_requests.insert(reply.value(), key);
    });
}

void DesktopNotifications::withdraw(int key) {
    if (!m_bus.isConnected())
        return;
    // A reverse lookup over the hash; 0 means the Notify reply for this key has not come yet.
    const uint id = m_requests.key(key, 0);
    if (id == 0) {
        m_withdrawnEarly << key;
        return;
    }
    m_requests.remove(id);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("CloseNotification"));
    call << id;
    m_bus.asyncCall(call);
}

void DesktopNotifications::onActionInvoked(uint id, const QString& action) {
    // A click on the notification itself raises the window, whatever notification it was.
    if (action == kDefault) {
        Q_EMIT activated();
        return;
    }
    if (!m_requests.contains(id) || (action != kApprove && action != kDeny))
        return;
    // take() drops the entry, so a second Approve or Deny on the same notification is ignored.
    const int key = m_requests.take(id);
    Q_EMIT approvalAnswered(key, action == kApprove);
}

void DesktopNotifications::onClosed(uint id, uint) {
    // A closed notification can no longer be answered, so its id is forgotten.
    m_requests.remove(id);
}

} // namespace dravnel
