/*
 * Turns what the user typed or pasted into a sender address, accepting only a bare IPv4 address,
 * that address with a port, or the share's URL, and refusing anything outside loopback and the
 * private networks. Every refusal comes back as an Error carrying a sentence meant for the user.
 */
#include "services/receive/typed_address.h"

#include "methods/network.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace dravnel {

namespace {

// Only the first 80 characters of the input are echoed, so a long paste cannot flood the message.
Error unreadable(const QString& text) {
    return Error{QStringLiteral("\"%1\" is not an address. Type an IPv4 address such as "
                                "192.168.1.20, optionally with a port (192.168.1.20:4040), or "
                                "paste the address shown under the sender's QR code.")
                     .arg(text.left(80))};
}

} // namespace

Result<TypedAddress> parseTypedAddress(const QString& typed, quint16 defaultPort) {
    const QString text = typed.trimmed();
    // Only the exact forms: four decimal numbers, an optional decimal port, and for the QR
    // code's URL nothing but "http://", the address, the port and "/dravnel-server".
    static const QRegularExpression plain(
        QStringLiteral(R"(^(\d{1,3}(?:\.\d{1,3}){3})(?::(\d{1,5}))?$)"));
    static const QRegularExpression url(
        QStringLiteral(R"(^http://(\d{1,3}(?:\.\d{1,3}){3})(?::(\d{1,5}))?/dravnel-server/?$)"),
        QRegularExpression::CaseInsensitiveOption);
    // The plain form is tried first and the URL form only when it fails; both put the address in
    // capture 1 and the port in capture 2.
    QRegularExpressionMatch match = plain.match(text);
    if (!match.hasMatch())
        match = url.match(text);
    if (!match.hasMatch())
        return unreadable(text);

    const QString hostText = match.captured(1);
    for (const QString& piece : hostText.split(QLatin1Char('.'))) {
        // The pattern allows up to three digits per piece, so this is where "256" and leading
        // zeros such as "01" are refused, while a lone "0" passes.
        if (piece.toInt() > 255 || (piece.size() > 1 && piece.startsWith(QLatin1Char('0'))))
            return unreadable(text);
    }
    TypedAddress address{hostText, defaultPort};
    if (match.hasCaptured(2)) {
        const int port = match.captured(2).toInt();
        if (port < 1 || port > 65535)
            return Error{QStringLiteral("The port must be between 1 and 65535.")};
        address.port = quint16(port);
    }
    const QHostAddress host(hostText);
    if (host.isLoopback() || methods::isPrivateIPv4(host))
        return address;
    return Error{QStringLiteral("%1 is not on a local network (only 192.168.x.x, 10.x.x.x, "
                                "172.16.x.x to 172.31.x.x and 127.x.x.x can be reached): Dravnel "
                                "never connects to addresses on the internet.")
                     .arg(hostText)};
}

} // namespace dravnel
