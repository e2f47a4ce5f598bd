/*
 * Delivers at most one decision to the callback. answer() passes the decision on, abandon() drops
 * the callback unused, and the destructor denies a request that got neither.
 */
#include "services/access/approval_request.h"

namespace dravnel {

ApprovalRequest::ApprovalRequest(QString receiverName, QString receiverOs,
                                 std::function<void(bool)> onAnswer)
    : m_name(std::move(receiverName))
    , m_os(std::move(receiverOs))
    , m_onAnswer(std::move(onAnswer)) {}

ApprovalRequest::~ApprovalRequest() {
    if (!m_answered && !m_abandoned && m_onAnswer)
        m_onAnswer(false);
}

void ApprovalRequest::answer(bool accepted) {
    if (m_answered)
        return;
    m_answered = true;
    Q_EMIT answered(accepted);
    if (!m_abandoned && m_onAnswer)
        std::exchange(m_onAnswer, nullptr)(accepted);
}

void ApprovalRequest::abandon() {
    if (m_abandoned || m_answered)
        return;
    m_abandoned = true;
    m_onAnswer = nullptr;
    Q_EMIT abandoned();
}

} // namespace dravnel
