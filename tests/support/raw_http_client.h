#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpSocket>
#include <optional>

namespace dravnel::test {

// One answer exactly as it came over the wire, and its parts.
struct RawHttpResponse {
    QByteArray raw;        // status line, headers, blank line and body
    QByteArray statusLine; // without its line break
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    std::optional<QByteArray> header(QByteArrayView name) const;
};

// A plain TCP client for tests that must see (and send) the exact bytes of HTTP messages.
// Its waits run the event loop, so a server in the same thread keeps working meanwhile.
class RawHttpClient {
public:
    // `from` picks the local address (e.g. another loopback address, to be another client).
    bool connectTo(const QHostAddress& address, quint16 port, int timeoutMs = 5000,
                   const QHostAddress& from = {});
    void send(QByteArrayView bytes);
    // Sends a GET with the given target and extra header lines (each "Name: value").
    void get(const QByteArray& target, const QByteArray& host,
             const QList<QByteArray>& headerLines = {});

    // Reads one whole answer framed by its Content-Length; nullopt on time-out or close.
    std::optional<RawHttpResponse> readResponse(int timeoutMs = 10000);
    // True once the server has closed the connection (everything sent before is still readable).
    bool waitForClosed(int timeoutMs = 10000);
    // Nothing has arrived so far, and the connection is open.
    bool isQuiet();

    QTcpSocket& socket() { return m_socket; }
    // Bytes received but not yet taken by readResponse.
    QByteArray& pending() { return m_buffer; }

    // Moves what has arrived into pending().
    void readAvailable();

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

// Splits `raw` (which must hold a whole answer) into its parts.
std::optional<RawHttpResponse> parseRawResponse(const QByteArray& raw, qsizetype* used = nullptr);

} // namespace dravnel::test
