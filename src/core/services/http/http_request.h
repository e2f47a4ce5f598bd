#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace dravnel::http {

// One parsed request, as the client sent it: nothing is decoded or normalised.
struct HttpRequest {
    QByteArray method;
    // The request target exactly as sent (path with its query, or an absolute URL).
    QByteArray target;
    // Every header in arrival order, names and values as sent (surrounding blanks removed).
    QList<QPair<QByteArray, QByteArray>> headers;
    int versionMajor = 1;
    int versionMinor = 1;
    // The client allows another request on the same connection after this one.
    bool keepAlive = true;
    // Set for a request whose body is handed to the handler as it arrives (the server was told
    // which requests those are): the body's announced length. The handler reads it with
    // HttpResponse::readBody().
    std::optional<qint64> streamedBodyLength;
    // Where the request came from (set by the server, not parsed).
    QHostAddress peerAddress;
    // The server's own address the request arrived on (set by the server).
    QHostAddress localAddress;

    // The first value of the header `name`, compared without regard to case.
    std::optional<QByteArray> header(QByteArrayView name) const;
    // The Host header exactly as sent, if there is one.
    std::optional<QByteArray> host() const { return header("host"); }
};

// An address as people read it and as the share lists its own: an IPv4 address that arrived
// mapped into IPv6 ("::ffff:192.168.1.5") is shown as plain IPv4.
QString addressText(const QHostAddress& address);

} // namespace dravnel::http
