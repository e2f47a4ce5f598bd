#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace dravnel {

class Navigator;
class SnackBarQueue;

// What core services without a screen of their own ask of the window: close the topmost route,
// show a snack bar, open the Share page, ask the user to approve a receiver. The sender service
// reaches the desktop program through this object; the QML side answers approval prompts.
class UiBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(int pendingApprovals READ pendingApprovals NOTIFY pendingApprovalsChanged)
public:
    UiBridge(Navigator& navigator, SnackBarQueue& snackBar, QObject* parent = nullptr);

    void closeTopmostRoute();
    void showSnackBar(const QString& text);
    void showPlainSnackBar(const QString& text);
    void openSharePage(bool isRawText);
    // Shows the approval dialog over whatever is on top; `answer` gets true for "Accept" and false
    // for "Deny" or a click beside the dialog. Several prompts may be open at once. Returns the
    // prompt's id.
    // The dialog shows `receiverAddress` under the name and system, and asks about "text"
    // instead of "files" when `isRawText`; with `isUpload`, whether the visitor may send files.
    int askApproval(const QString& receiverName, const QString& receiverOs,
                    std::function<void(bool)> answer, const QString& receiverAddress = {},
                    bool isRawText = false, bool isUpload = false);

    Q_INVOKABLE void answerApproval(int id, bool accepted);
    // Closes a prompt whose request went away; its answer is no longer wanted.
    void withdrawApproval(int id);
    int pendingApprovals() const { return int(m_approvals.size()); }

Q_SIGNALS:
    void approvalRequested(int id, const QString& receiverName, const QString& receiverOs,
                           const QString& receiverAddress, bool isRawText, bool isUpload);
    void approvalWithdrawn(int id);
    // Request `id` got its answer (in its dialog or elsewhere, e.g. a desktop notification).
    void approvalAnswered(int id);
    void pendingApprovalsChanged();

private:
    Navigator& m_navigator;
    SnackBarQueue& m_snackBar;
    QHash<int, std::function<void(bool)>> m_approvals;
    int m_nextId = 1;
};

} // namespace dravnel
