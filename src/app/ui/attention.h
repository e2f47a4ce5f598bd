#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWindow>

namespace dravnel {

class DesktopNotifications;
class OpenedFiles;
class ReceiverService;
class UiBridge;

// Draws the user back to the window when it is not active: a receiver asking for the files
// (a notification with Approve and Deny, and the window asking for attention) and a receive
// that has finished. Answers given in the notification reach the request as the dialog's do.
class Attention : public QObject {
    Q_OBJECT
public:
    Attention(UiBridge& ui, ReceiverService& receiver, DesktopNotifications& notifications,
              OpenedFiles& opened, QObject* parent = nullptr);

    void setWindow(QWindow* window) { m_window = window; }

private:
    bool windowActive() const;
    void settled(int id);

    UiBridge& m_ui;
    DesktopNotifications& m_notifications;
    QPointer<QWindow> m_window;
    // Requests shown in a notification, until answered or withdrawn.
    QSet<int> m_notified;
};

} // namespace dravnel
