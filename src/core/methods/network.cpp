/*
 * Picks the addresses this device serves on and scans from. rankOf sorts an IPv4 address into one
 * of the private ranges, and isVirtualBridge spots container and virtual-machine interfaces by
 * their name. candidateAddresses filters and orders the platform's interface list with both of
 * these. getIP applies it to the live interfaces, while allAddresses lists every usable address
 * without ranking them, for error messages.
 */
#include "methods/network.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace dravnel::methods {

namespace {
constexpr quint16 kServicePort = 4040;

// The network text is parsed on every call. QHostAddress::isInSubnet compares only the first
// prefixLength bits.
bool inSubnet(const QHostAddress& address, const char* network, int prefixLength) {
    return address.isInSubnet(QHostAddress(QString::fromLatin1(network)), prefixLength);
}
} // namespace

AddressRank rankOf(const QHostAddress& address) {
    // IPv6 addresses are never ranked, so they never become candidates.
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return AddressRank::NotPrivate;
    if (inSubnet(address, "192.168.0.0", 16))
        return AddressRank::Home192;
    if (inSubnet(address, "10.0.0.0", 8))
        return AddressRank::Private10;
    if (inSubnet(address, "172.16.0.0", 12))
        return AddressRank::Private172;
    return AddressRank::NotPrivate;
}

bool isPrivateIPv4(const QHostAddress& address) {
    return rankOf(address) != AddressRank::NotPrivate;
}

bool isVirtualBridge(const QString& interfaceName) {
    static const char* const prefixes[] = {"virbr",  "docker",  "br-",     "veth",
                                           "vmnet",  "vboxnet", "lxcbr",   "lxdbr",
                                           "podman", "cni",     "flannel", "vEthernet"};
    // Only the start of the name is compared. Any name that begins with a prefix counts, for
    // example "cni0" or "br-1a2b".
    return std::any_of(std::begin(prefixes), std::end(prefixes), [&](const char* prefix) {
        return interfaceName.startsWith(QLatin1String(prefix));
    });
}

QStringList candidateAddresses(const QList<InterfaceAddress>& interfaces) {
    struct Candidate {
        bool bridge;
        AddressRank rank;
        qsizetype position;
        QString text;
    };
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < interfaces.size(); ++i) {
        const InterfaceAddress& entry = interfaces.at(i);
        // Loopback and link-local addresses (127.x, ::1, 169.254.x, fe80::) are dropped before
        // ranking.
        if (entry.address.isLoopback() || entry.address.isLinkLocal())
            continue;
        const AddressRank rank = rankOf(entry.address);
        if (rank == AddressRank::NotPrivate)
            continue;
        // The index i keeps each entry's place in the system's order, which serves as the last
        // tie-breaker.
        candidates.push_back(
            {isVirtualBridge(entry.interfaceName), rank, i, entry.address.toString()});
    }
    // std::tie compares field by field. Since false sorts before true, real interfaces come first,
    // then lower ranks, then earlier positions. Positions are unique, so no two candidates ever
    // compare equal.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return std::tie(a.bridge, a.rank, a.position) < std::tie(b.bridge, b.rank, b.position);
    });
    const bool anyReal = std::any_of(candidates.begin(), candidates.end(),
                                     [](const Candidate& c) { return !c.bridge; });
    QStringList result;
    for (const Candidate& candidate : candidates) {
        if (anyReal && candidate.bridge)
            continue;
        // When one address appears on several interfaces, only its first, best-sorted place is
        // kept.
        if (!result.contains(candidate.text))
            result.append(candidate.text);
    }
    return result;
}

QStringList getIP() {
    return candidateAddresses(Platform::instance().interfaceAddresses());
}

QStringList allAddresses() {
    QStringList result;
    // Unlike getIP, this keeps public, IPv6 and bridge addresses, in the system's order, with
    // duplicates removed.
    for (const InterfaceAddress& entry : Platform::instance().interfaceAddresses()) {
        if (entry.address.isLoopback() || entry.address.isLinkLocal())
            continue;
        const QString text = entry.address.toString();
        if (!result.contains(text))
            result.append(text);
    }
    return result;
}

quint16 servicePort() {
    return kServicePort;
}

} // namespace dravnel::methods
