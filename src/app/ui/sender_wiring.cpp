#include "ui/sender_wiring.h"

#include "app_services.h"
#include "services/send/sender_service.h"

namespace dravnel {

SenderWiring::SenderWiring(AppServices& services)
    : m_services(services) {}

SenderWiring::~SenderWiring() {
    m_services.sharing.setHandler({});
}

void SenderWiring::attach(SenderService& sender) {
    Sharing& sharing = m_services.sharing;
    sharing.setHandler([&sharing, &sender](const QStringList& appList, bool isRawText,
                                           std::function<void()> done) {
        sender.setSharedText(sharing.sharedText());
        sender.handleSharing(appList, isRawText, std::move(done));
    });
    QObject::connect(&sender, &SenderService::shareStarted, &m_context, [this] { denyPending(); });
    QObject::connect(&sender, &SenderService::shareStopped, &m_context, [this] { denyPending(); });
    QObject::connect(&sender, &SenderService::notice, &m_context,
                     [this](const QString& message) { m_services.ui.showSnackBar(message); });
}

void SenderWiring::closeTopRoute() {
    m_services.ui.closeTopmostRoute();
}

void SenderWiring::showSnackBar(const QString& text) {
    m_services.ui.showSnackBar(text);
}

void SenderWiring::openSharePage(bool isRawText) {
    m_services.ui.openSharePage(isRawText);
}

void SenderWiring::ask(const ApprovalRequestPtr& request) {
    // The pending prompt keeps the request until the user answers; a receiver that goes away
    // first takes its dialog with it.
    UiBridge& ui = m_services.ui;
    const int id = ui.askApproval(
        request->receiverName(), request->receiverOs(),
        [request](bool accepted) { request->answer(accepted); }, request->receiverAddress(),
        request->isRawText(), request->isUpload());
    m_pending.insert(id, request);
    QObject::connect(request.get(), &ApprovalRequest::answered, &m_context,
                     [this, id] { m_pending.remove(id); });
    QObject::connect(request.get(), &ApprovalRequest::abandoned, &m_context, [this, &ui, id] {
        m_pending.remove(id);
        ui.withdrawApproval(id);
    });
}

void SenderWiring::denyPending() {
    const auto pending = std::exchange(m_pending, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        m_services.ui.withdrawApproval(it.key());
        it.value()->answer(false);
    }
}

} // namespace dravnel
