/*
 * Speaks HTTP over a plain TCP socket so tests see the exact bytes. Requests are written by hand.
 * Replies collect in a buffer that parseRawResponse splits into a status line, headers and a
 * Content-Length body. readResponse, waitForClosed and isQuiet each pull socket data into the
 * buffer first. A parsed reply is removed from the front of the buffer, so replies sent back to
 * back are read one at a time.
 */
#include "raw_http_client.h"

#include <QCoreApplication>
#include <QTest>

namespace dravnel::test {

std::optional<QByteArray> RawHttpResponse::header(QByteArrayView name) const {
    // The match ignores case, and the first of several headers with the same name wins.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

std::optional<RawHttpResponse> parseRawResponse(const QByteArray& raw, qsizetype* used) {
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    // nullopt until the blank line ending the headers has arrived, so a caller can retry once more
    // bytes come.
    if (headEnd < 0)
        return std::nullopt;
    RawHttpResponse response;
    const QList<QByteArray> lines = raw.left(headEnd).split('\n');
    // The split was on '\n' alone, so a trailing '\r' is chopped from each line.
    response.statusLine = lines.value(0).chopped(lines.value(0).endsWith('\r') ? 1 : 0);
    qint64 length = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return std::nullopt;
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        response.headers.append({name, value});
        // Only the first Content-Length counts.
        if (name.compare("content-length", Qt::CaseInsensitive) == 0 && length < 0)
            length = value.toLongLong();
    }
    if (length < 0)
        return std::nullopt; // every answer of ours carries its length
    // For example, headEnd 40 and length 5 give 40 + 4 + 5 = 49 bytes.
    const qsizetype total = headEnd + 4 + length;
    if (raw.size() < total)
        return std::nullopt;
    response.raw = raw.left(total);
    response.body = raw.mid(headEnd + 4, length);
    if (used)
        *used = total;
    return response;
}

bool RawHttpClient::connectTo(const QHostAddress& address, quint16 port, int timeoutMs,
                              const QHostAddress& from) {
    // Binding to from picks the local address; a failed bind returns false without connecting.
    if (!from.isNull() && !m_socket.bind(from))
        return false;
    m_socket.connectToHost(address, port);
    return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                           timeoutMs);
}

void RawHttpClient::send(QByteArrayView bytes) {
    m_socket.write(bytes.data(), bytes.size());
    m_socket.flush();
}

void RawHttpClient::get(const QByteArray& target, const QByteArray& host,
                        const QList<QByteArray>& headerLines) {
    // Each caller line gets its CRLF here, and the empty line ends the headers.
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const QByteArray& line : headerLines)
        request += line + "\r\n";
    request += "\r\n";
    send(request);
}

void RawHttpClient::readAvailable() {
    if (m_socket.isOpen())
        m_buffer += m_socket.readAll();
}

std::optional<RawHttpResponse> RawHttpClient::readResponse(int timeoutMs) {
    std::optional<RawHttpResponse> response;
    qsizetype used = 0;
    (void)QTest::qWaitFor(
        [&] {
            readAvailable();
            response = parseRawResponse(m_buffer, &used);
            // Waiting stops once a reply parses or the peer has closed.
            return response.has_value() || m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
    // One last read and parse catches bytes that were still buffered when the wait ended on a
    // close or a timeout.
    if (!response) {
        readAvailable();
        response = parseRawResponse(m_buffer, &used);
    }
    // Only the consumed bytes are removed, leaving any following reply in the buffer.
    if (response)
        m_buffer.remove(0, used);
    return response;
}

bool RawHttpClient::waitForClosed(int timeoutMs) {
    return QTest::qWaitFor(
        [this] {
            readAvailable();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

bool RawHttpClient::isQuiet() {
    // Pending events are processed first so that data already sent can arrive. The result is true
    // only with an empty buffer on a still-connected socket.
    QCoreApplication::processEvents();
    readAvailable();
    return m_buffer.isEmpty() && m_socket.state() == QAbstractSocket::ConnectedState;
}

} // namespace dravnel::test
