#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace dravnel {

// Desktop notifications through the freedesktop notification service on D-Bus. Where the
// service offers actions, an approval request carries "Approve" and "Deny". Texts from peers
// are always shown as plain text. Without a session bus or a service, nothing is shown.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QDBusConnection bus = sessionBusIfRunning(),
                                  QObject* parent = nullptr);

    // The session bus when the session has one; a disconnected connection otherwise (never
    // starts a bus of its own).
    static QDBusConnection sessionBusIfRunning();

    // Tells the user that `peerName` asks for the files; `key` names the request in the
    // answer and in withdraw().
    void showApprovalRequest(int key, const QString& peerName);
    // Takes the request's notification away (answered in the window, or gone).
    void withdraw(int key);
    void showReceiveFinished();
    // Whether the service has told what it supports (actions, markup).
    bool capabilitiesKnown() const { return m_capabilitiesKnown; }

Q_SIGNALS:
    // The user pressed Approve or Deny in the notification of request `key`.
    void approvalAnswered(int key, bool approved);
    // The user clicked a notification itself: the window is wanted.
    void activated();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    void readCapabilities();
    void notify(const QString& summary, const QString& body, const QStringList& actions, int key);
    QString plain(const QString& text) const;

    QDBusConnection m_bus;
    bool m_actions = false;
    bool m_markup = false;
    bool m_capabilitiesKnown = false;
    // Notification ids (given by the service) and the request each belongs to.
    QHash<uint, int> m_requests;
    // Requests withdrawn before the service told their notification's id.
    QList<int> m_withdrawnEarly;
};

} // namespace dravnel
