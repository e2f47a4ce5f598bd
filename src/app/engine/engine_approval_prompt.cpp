/*
 * Tracks access requests on the engine's thread under integer keys. ask stores each request, gives
 * it the next key, and sends the window only its words through m_open. A request leaves m_pending
 * when it is answered, abandoned, taken by answer(), or cleared by denyPending.
 */
#include "engine/engine_approval_prompt.h"

#include "services/access/approval_request.h"

#include <utility>

namespace dravnel {

EngineApprovalPrompt::EngineApprovalPrompt(std::function<void(const ApprovalQuestion&)> open,
                                           std::function<void(int)> withdraw, QObject* parent)
    : QObject(parent)
    , m_open(std::move(open))
    , m_withdraw(std::move(withdraw)) {}

void EngineApprovalPrompt::ask(const ApprovalRequestPtr& request) {
    // Keys start at 1 and only ever rise, so a stale key from the window never matches a newer
    // request.
    const int key = ++m_lastKey;
    m_pending.insert(key, request);
    connect(request.get(), &ApprovalRequest::answered, this,
            [this, key] { m_pending.remove(key); });
    connect(request.get(), &ApprovalRequest::abandoned, this, [this, key] {
        // A withdraw is sent only when the key was still pending, so abandoning a request that was
        // already answered or denied closes no dialog.
        if (m_pending.remove(key))
            m_withdraw(key);
    });
    m_open(ApprovalQuestion{key, request->receiverName(), request->receiverOs(),
                            request->receiverAddress(), request->isRawText(), request->isUpload()});
}

void EngineApprovalPrompt::answer(int key, bool accepted) {
    // take removes the entry before answering, so a second answer for the same key finds nothing.
    if (const ApprovalRequestPtr request = m_pending.take(key))
        request->answer(accepted);
}

void EngineApprovalPrompt::denyPending() {
    // The map is emptied before the loop, so the answered handlers that remove keys touch the new
    // empty map, not the copy being walked.
    const auto pending = std::exchange(m_pending, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        m_withdraw(it.key());
        it.value()->answer(false);
    }
}

} // namespace dravnel
