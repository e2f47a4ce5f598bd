/*
 * Counts wrong access codes per address and for the whole share; isBlocked refuses an address at
 * ten of its own, and once the share's budget is spent it also refuses every address not in the
 * approved set.
 */
#include "services/send/code_guess_limiter.h"

namespace dravnel {

bool CodeGuessLimiter::isBlocked(const QHostAddress& peer) const {
    if (m_wrongCodes.value(peer) >= kMaxWrongCodes)
        return true;
    return m_shareWrongCodes >= kMaxWrongCodesPerShare && !m_approved.contains(peer);
}

void CodeGuessLimiter::recordWrongCode(const QHostAddress& peer) {
    if (m_shareWrongCodes < kMaxWrongCodesPerShare)
        ++m_shareWrongCodes;
    if (m_wrongCodes.contains(peer))
        ++m_wrongCodes[peer];
    else
        m_wrongCodes.insert(peer, m_wrongCodes.size() < kMaxAddresses ? 1 : kMaxWrongCodes);
}

void CodeGuessLimiter::forgive(const QHostAddress& peer) {
    m_wrongCodes.remove(peer);
    // Once the approved set is full, a forgiven address has its count cleared but is still held to
    // the share's budget.
    if (m_approved.size() < kMaxAddresses)
        m_approved.insert(peer);
}

} // namespace dravnel
