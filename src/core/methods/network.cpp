#include "methods/network.h"

#include "platform/platform.h"

namespace dravnel::methods {

namespace {
constexpr quint16 kServicePort = 4040;
} // namespace

QStringList getIP() {
    QStringList result;
    const auto addresses = Platform::instance().interfaceAddresses();
    for (const InterfaceAddress& entry : addresses) {
        if (entry.address.isLoopback() || entry.address.isLinkLocal())
            continue;
        const QString text = entry.address.toString();
        if (text.startsWith(QLatin1String("192.168")))
            result.append(text);
    }
    return result;
}

quint16 servicePort() {
    return kServicePort;
}

} // namespace dravnel::methods
