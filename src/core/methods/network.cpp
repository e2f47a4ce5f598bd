#include "methods/network.h"

#include "platform/platform.h"

namespace dravnel::methods {

namespace {
constexpr quint16 kServicePort = 4040;
std::optional<QStringList> g_testAddresses;
std::optional<quint16> g_testPort;
} // namespace

QStringList getIP() {
    if (g_testAddresses)
        return *g_testAddresses;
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
    return g_testPort.value_or(kServicePort);
}

void setTestAddresses(std::optional<QStringList> addresses) {
    g_testAddresses = std::move(addresses);
}

void setTestPort(std::optional<quint16> port) {
    g_testPort = port;
}

void applyTestSettingsFromEnvironment() {
    const QByteArray addresses = qgetenv("DRAVNEL_TEST_ADDRESSES");
    if (!addresses.isEmpty())
        setTestAddresses(QString::fromUtf8(addresses).split(QLatin1Char(','), Qt::SkipEmptyParts));
    bool ok = false;
    const uint port = qEnvironmentVariable("DRAVNEL_TEST_PORT").toUInt(&ok);
    if (ok && port > 0 && port <= 65535)
        setTestPort(quint16(port));
}

} // namespace dravnel::methods
