#pragma once

#include <QHash>
#include <QHostAddress>

namespace dravnel {

// The access code has seven digits, which anyone on the network could try one after another.
// Receivers of this program never send a wrong code (except one still working through an earlier
// share), so an address that has sent a few is refused everything that needs the code until the
// user approves an access request from it.
class CodeGuessLimiter {
public:
    static constexpr int kMaxWrongCodes = 10;
    // More addresses than a local network has; past that, a new address is blocked at its first
    // wrong code.
    static constexpr qsizetype kMaxAddresses = 4096;

    bool isBlocked(const QHostAddress& peer) const;
    void recordWrongCode(const QHostAddress& peer);
    // The user approved this address: whatever it tried before is forgiven.
    void forgive(const QHostAddress& peer);

private:
    QHash<QHostAddress, int> m_wrongCodes;
};

} // namespace dravnel
