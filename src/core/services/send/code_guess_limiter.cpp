#include "services/send/code_guess_limiter.h"

namespace dravnel {

bool CodeGuessLimiter::isBlocked(const QHostAddress& peer) const {
    return m_wrongCodes.value(peer) >= kMaxWrongCodes;
}

void CodeGuessLimiter::recordWrongCode(const QHostAddress& peer) {
    if (m_wrongCodes.contains(peer))
        ++m_wrongCodes[peer];
    else
        m_wrongCodes.insert(peer, m_wrongCodes.size() < kMaxAddresses ? 1 : kMaxWrongCodes);
}

void CodeGuessLimiter::forgive(const QHostAddress& peer) {
    m_wrongCodes.remove(peer);
}

} // namespace dravnel
