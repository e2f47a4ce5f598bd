#pragma once

#include "services/access/approval_prompt.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace dravnel {

// One access request as the window's dialog shows it.
struct ApprovalQuestion {
    int key = 0;
    QString receiverName;
    QString receiverOs;
    QString receiverAddress;
    bool isRawText = false;
    bool isUpload = false;
};

// The engine's side of the approval dialogs: keeps each waiting request on the engine's thread
// and hands the window only its words, so that a dialog left open blocks nothing and a request
// is only ever answered on the thread that owns it. The window's answers come back by key.
class EngineApprovalPrompt : public QObject, public ApprovalPrompt {
    Q_OBJECT
public:
    // `open` and `withdraw` are called on the engine's thread and must cross to the window
    // themselves (EngineThread::toWindow).
    EngineApprovalPrompt(std::function<void(const ApprovalQuestion&)> open,
                         std::function<void(int key)> withdraw, QObject* parent = nullptr);

    void ask(const ApprovalRequestPtr& request) override;
    // The person's answer to request `key`; nothing when it has gone meanwhile.
    void answer(int key, bool accepted);
    // Denies every waiting request and closes its dialog: the share it asked for has stopped, or
    // another share has taken its place.
    void denyPending();

private:
    std::function<void(const ApprovalQuestion&)> m_open;
    std::function<void(int)> m_withdraw;
    QHash<int, ApprovalRequestPtr> m_pending;
    int m_lastKey = 0;
};

} // namespace dravnel
