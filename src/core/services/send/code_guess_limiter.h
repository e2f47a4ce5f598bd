#pragma once

#include <QHash>
#include <QHostAddress>
#include <QSet>

namespace dravnel {

// The access code has seven digits, which anyone on the network could try one after another.
// Receivers of this program never send a wrong code (except one still working through an earlier
// share), so an address that has sent a few is refused everything that needs the code until the
// user approves an access request from it. As a guesser may use many addresses, the share also
// has a budget of wrong codes across all of them: once it is spent, only addresses the user has
// approved may use the code at all.
class CodeGuessLimiter {
public:
    static constexpr int kMaxWrongCodes = 10;
    // Wrong codes per share from all addresses together: at most this many guesses among a
    // million codes.
    static constexpr int kMaxWrongCodesPerShare = 100;
    // More addresses than a local network has; past that, a new address is blocked at its first
    // wrong code.
    static constexpr qsizetype kMaxAddresses = 4096;

    bool isBlocked(const QHostAddress& peer) const;
    void recordWrongCode(const QHostAddress& peer);
    // The user approved this address: whatever it tried before is forgiven, and it stays free of
    // the share's budget.
    void forgive(const QHostAddress& peer);

private:
    QHash<QHostAddress, int> m_wrongCodes;
    QSet<QHostAddress> m_approved;
    int m_shareWrongCodes = 0;
};

} // namespace dravnel
