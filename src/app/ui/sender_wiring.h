#pragma once

#include "services/send/approval_prompt.h"
#include "services/send/sender_navigation.h"

#include <QHash>
#include <QObject>

namespace dravnel {

class AppServices;
class SenderService;

// Connects the sender service to the window: its navigation and snack bars go through UiBridge,
// its approval requests become "Request from receiver" dialogs, and the home screens' Sender
// singleton starts real shares. AppServices installs it as the service's hooks.
class SenderWiring : public SenderNavigation, public ApprovalPrompt {
public:
    explicit SenderWiring(AppServices& services);
    ~SenderWiring() override;

    // Starts following `sender`: the Sender singleton's shares go to it, and a share that
    // starts or stops closes the dialogs still open.
    void attach(SenderService& sender);

    void closeTopRoute() override;
    void showSnackBar(const QString& text) override;
    void openSharePage(bool isRawText) override;
    void ask(const ApprovalRequestPtr& request) override;

private:
    // Closes every open approval dialog and denies its request: the share it asked for has
    // stopped, or another share has taken its place.
    void denyPending();

    AppServices& m_services;
    QHash<int, ApprovalRequestPtr> m_pending; // open approval dialogs, by prompt id
    QObject m_context;                        // the connections made here end with this object
};

} // namespace dravnel
