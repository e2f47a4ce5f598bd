/*
 * Links the window to the sender service on the engine's thread. attach installs the share handler
 * and relays the service's notices as snack bars; a share then goes from the window to the engine
 * and its outcome comes back to the window, which opens the Share page or shows the error. open
 * and withdraw keep a map from request key to dialog id, so an answer or a withdrawal each ends
 * its dialog once; answers reach the prompt only after attach.
 */
#include "ui/sender_wiring.h"

#include "engine/engine_thread.h"
#include "services/send/sender_service.h"
#include "ui/share_page_model.h"
#include "ui/sharing.h"
#include "ui/ui_bridge.h"

namespace dravnel {

SenderWiring::SenderWiring(UiBridge& ui, Sharing& sharing, QObject* parent)
    : QObject(parent)
    , m_ui(ui)
    , m_sharing(sharing) {}

SenderWiring::~SenderWiring() {
    // Clears the handler so that Sharing no longer calls into this destroyed object.
    m_sharing.setHandler({});
}

void SenderWiring::attach(EngineThread& engine, EngineApprovalPrompt& prompt) {
    m_engine = &engine;
    m_prompt = &prompt;
    m_sharing.setHandler([this](const QStringList& appList, bool isRawText, Sharing::Done done) {
        // The sheet or dialog the share was started from goes at once.
        m_ui.closeTopmostRoute();
        // `outcome` is handed to the engine thread; the lambda it wraps, bound to this object,
        // updates the window with the error or the Share page's details.
        const auto outcome = m_engine->toWindow<ShareError, SharePageModel::Details>(
            this, [this, isRawText, done = std::move(done)](
                      const ShareError& error, const SharePageModel::Details& details) {
                if (error.hasErr) {
                    m_ui.showSnackBar(error.errMsg.value_or(QString()));
                } else {
                    m_sharing.setShareDetails(details);
                    m_ui.openSharePage(isRawText);
                }
                if (done)
                    done(!error.hasErr);
            });
        m_engine->post(
            [appList, isRawText, outcome, text = m_sharing.sharedText()](TransferEngine& engine) {
                SenderService& sender = engine.sender();
                sender.setSharedText(text);
                sender.share(appList, isRawText, [&sender, outcome](const ShareError& error) {
                    // The details are read from the sender once the share has finished, so they
                    // reflect its result.
                    outcome(error, SharePageModel::Details::of(sender));
                });
            });
    });
    connect(&engine.engine().sender(), &SenderService::notice, this,
            [this](const QString& message) { m_ui.showSnackBar(message); });
}

void SenderWiring::open(const ApprovalQuestion& question) {
    const int key = question.key;
    const int id = m_ui.askApproval(
        question.receiverName, question.receiverOs,
        [this, key](bool accepted) {
            // Removed first, so a later withdraw of this key finds nothing to close.
            m_dialogs.remove(key);
            if (m_engine)
                m_engine->post([prompt = m_prompt, key, accepted](TransferEngine&) {
                    prompt->answer(key, accepted);
                });
        },
        question.receiverAddress, question.isRawText, question.isUpload);
    m_dialogs.insert(key, id);
}

void SenderWiring::withdraw(int key) {
    // An unknown key, such as that of a dialog already answered, is ignored.
    if (const auto found = m_dialogs.constFind(key); found != m_dialogs.constEnd()) {
        const int id = *found;
        m_dialogs.erase(found);
        m_ui.withdrawApproval(id);
    }
}

} // namespace dravnel
