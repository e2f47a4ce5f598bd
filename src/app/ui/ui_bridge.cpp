/*
 * Forwards navigation and snack-bar requests to the navigator and the snack-bar queue, and keeps
 * approval prompts by id. askApproval stores the answer callback and signals the window;
 * answerApproval or withdrawApproval takes the callback out again, so each callback runs at most
 * once.
 */
#include "ui/ui_bridge.h"

#include "ui/navigator.h"
#include "ui/snack_bar_queue.h"

namespace dravnel {

UiBridge::UiBridge(Navigator& navigator, SnackBarQueue& snackBar, QObject* parent)
    : QObject(parent)
    , m_navigator(navigator)
    , m_snackBar(snackBar) {}

void UiBridge::closeTopmostRoute() {
    m_navigator.closeTopmost();
}

void UiBridge::showSnackBar(const QString& text) {
    m_snackBar.showSnackBar(text);
}

void UiBridge::showPlainSnackBar(const QString& text) {
    m_snackBar.showPlainSnackBar(text);
}

void UiBridge::openSharePage(bool isRawText) {
    m_navigator.pushNamed(QStringLiteral("/sharepage"), {{QStringLiteral("isRawText"), isRawText}});
}

int UiBridge::askApproval(const QString& receiverName, const QString& receiverOs,
                          std::function<void(bool)> answer, const QString& receiverAddress,
                          bool isRawText, bool isUpload) {
    // Ids count up from 1 for the life of this object.
    const int id = m_nextId++;
    // The callback is stored before the signal goes out, so an answer given while the signal is
    // handled still finds it.
    m_approvals.insert(id, std::move(answer));
    Q_EMIT pendingApprovalsChanged();
    Q_EMIT approvalRequested(id, receiverName, receiverOs, receiverAddress, isRawText, isUpload);
    return id;
}

void UiBridge::answerApproval(int id, bool accepted) {
    // take removes the entry first; an unknown or already answered id yields an empty function and
    // nothing happens.
    auto answer = m_approvals.take(id);
    if (!answer)
        return;
    Q_EMIT pendingApprovalsChanged();
    Q_EMIT approvalAnswered(id);
    // The callback runs last, after the entry is gone and both signals have gone out.
    answer(accepted);
}

void UiBridge::withdrawApproval(int id) {
    // A withdrawn prompt's callback is dropped without being called.
    if (!m_approvals.remove(id))
        return;
    Q_EMIT pendingApprovalsChanged();
    Q_EMIT approvalWithdrawn(id);
}

} // namespace dravnel
