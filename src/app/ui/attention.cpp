/*
 * Hooks the bridge's approval signals, the notifications' answers and the receiver's finished
 * transfers together. A request is notified only while the window is not active, and its id stays
 * in m_notified until it is settled, so only notifications actually shown are withdrawn. An answer
 * given in a notification goes back through answerApproval, as a dialog's answer does.
 */
#include "ui/attention.h"

#include "platform/desktop_notifications.h"
#include "services/receive/receiver_service.h"
#include "ui/opened_files.h"
#include "ui/ui_bridge.h"

#include <QGuiApplication>
#include <QWindow>

namespace dravnel {

Attention::Attention(UiBridge& ui, ReceiverService& receiver, DesktopNotifications& notifications,
                     OpenedFiles& opened, QObject* parent)
    : QObject(parent)
    , m_ui(ui)
    , m_notifications(notifications) {
    connect(&ui, &UiBridge::approvalRequested, this, [this](int id, const QString& receiverName) {
        // With the window active, the dialog alone asks.
        if (windowActive())
            return;
        m_notified.insert(id);
        m_notifications.showApprovalRequest(id, receiverName);
        if (m_window)
            m_window->alert(0);
    });
    connect(&ui, &UiBridge::approvalAnswered, this, &Attention::settled);
    connect(&ui, &UiBridge::approvalWithdrawn, this, &Attention::settled);
    connect(&notifications, &DesktopNotifications::approvalAnswered, this,
            [this](int id, bool approved) {
                // Removed first, so a later settled() for this id has nothing to withdraw.
                m_notified.remove(id);
                m_ui.answerApproval(id, approved);
            });
    connect(&notifications, &DesktopNotifications::activated, &opened,
            [&opened] { opened.open({}); });
    connect(&receiver, &ReceiverService::transferFinished, this, [this](bool ok) {
        // A failed receive, or one finished while the user is looking, raises nothing.
        if (!ok || windowActive())
            return;
        m_notifications.showReceiveFinished();
        if (m_window)
            m_window->alert(0);
    });
}

bool Attention::windowActive() const {
    // Active only with a window set, that window active, and the application in the active state.
    return m_window && m_window->isActive() &&
           QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void Attention::settled(int id) {
    // remove() is true only for an id that was notified, so other ids withdraw nothing.
    if (m_notified.remove(id))
        m_notifications.withdraw(id);
}

} // namespace dravnel
