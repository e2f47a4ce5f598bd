/*
 * Turns one request into HTTP/1.1 bytes once, at start, and sends them over a connection taken
 * from the PeerNetwork. The PeerConnection then calls back through deliverHead, deliverBody,
 * deliverEnd or deliverFailure, and each of these passes the call on to the caller's handlers.
 * m_over closes the exchange: after the end, a failure or abort(), no handler runs again. A
 * failure on a used connection before any answer byte arrives is retried once, on a fresh
 * connection. Failures found before anything is sent are always reported from the event loop,
 * never during the call.
 */
#include "services/http/peer_exchange.h"

#include "services/http/peer_connection.h"
#include "services/http/peer_network.h"

#include <QTimer>

namespace dravnel {

namespace {

// A header line can never be split by what it carries.
QByteArray oneLine(QByteArray text) {
    // CR and LF would end the line early, and NUL could cut it short at the peer; each becomes a
    // space, so the text keeps its length but cannot start a new header.
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    return text;
}

QByteArray requestBytes(const QByteArray& method, const QUrl& url, quint16 port,
                        const PeerExchange::Headers& headers) {
    // An empty path still needs a target, so the request line always has the form "GET /
    // HTTP/1.1".
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (port != 80)
        host += ':' + QByteArray::number(port);

    QByteArray request;
    request.reserve(256);
    request +=
        oneLine(method) + ' ' + oneLine(target) + " HTTP/1.1\r\nHost: " + oneLine(host) + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : headers) {
        // The caller's headers may already give a length, in any case; a second one is added only
        // for a POST that gives none.
        hasLength = hasLength || name.compare("content-length", Qt::CaseInsensitive) == 0;
        request += oneLine(name) + ": " + oneLine(value) + "\r\n";
    }
    // The length goes in explicitly, so the POST declares its body empty and the peer does not
    // wait for one.
    if (method == "POST" && !hasLength)
        request += "Content-Length: 0\r\n";
    request += "\r\n";
    return request;
}

} // namespace

PeerExchange::PeerExchange(PeerNetwork& network, QByteArray request, QString host, quint16 port,
                           bool headRequest, Handlers handlers, QObject* parent)
    // Without an owner of its own an exchange belongs to its network, so that one still under
    // way when the network goes is cleaned up with it.
    : QObject(parent ? parent : &network)
    , m_network(&network)
    , m_request(std::move(request))
    , m_host(std::move(host))
    , m_port(port)
    , m_headRequest(headRequest)
    , m_handlers(std::make_shared<Handlers>(std::move(handlers))) {}

PeerExchange::~PeerExchange() {
    abort();
}

PeerExchange* PeerExchange::start(PeerNetwork& network, const QByteArray& method, const QUrl& url,
                                  const Headers& headers, Handlers handlers, QObject* parent) {
    // url.port(80) gives 80 when the URL names no port, so only a port given in the URL can fail
    // the range check.
    const int port = url.port(80);
    const bool usable = url.isValid() && url.scheme() == QLatin1String("http") &&
                        !url.host().isEmpty() && port > 0 && port <= 65535;
    // An unusable URL still yields an exchange, with no request bytes. The caller always gets an
    // object to own, and later a failure.
    auto* exchange = new PeerExchange(
        network, usable ? requestBytes(method, url, quint16(port), headers) : QByteArray(),
        url.host(), quint16(port), method == "HEAD", std::move(handlers), parent);
    if (!usable) {
        // Failures are always told later, never before start() has returned.
        QTimer::singleShot(0, exchange, [exchange] {
            exchange->deliverFailure(QStringLiteral("the address is not usable"), false);
        });
        return exchange;
    }
    exchange->send(false);
    return exchange;
}

// With fresh true the network skips its kept connections and always opens a new one; only a retry
// asks for that.
void PeerExchange::send(bool fresh) {
    if (!m_network) {
        // Failures are always told later, never from inside the call that caused them.
        QTimer::singleShot(
            0, this, [this] { deliverFailure(QStringLiteral("the network has closed"), false); });
        return;
    }
    m_connection = m_network->acquire(m_host, m_port, fresh);
    m_connection->begin(this, m_request, m_headRequest);
}

void PeerExchange::abort() {
    if (m_over)
        return;
    m_over = true;
    if (PeerConnection* connection = m_connection.data())
        connection->release(this);
    m_connection = nullptr;
}

bool PeerExchange::deliverHead(const http::ResponseHead& head) {
    if (m_over)
        return false;
    // Held for the call: a handler may delete this exchange and its handlers with it.
    const std::shared_ptr<Handlers> handlers = m_handlers;
    const QPointer<PeerExchange> self(this);
    // A missing handler counts as "go on".
    const bool go = !handlers->head || handlers->head(head);
    // The handler deleted this exchange, so nothing of it may be touched; false tells the
    // connection to stop.
    if (!self)
        return false;
    if (!go)
        abort();
    // A handler can call abort() itself and still answer true, so the result comes from m_over,
    // not from go.
    return !m_over;
}

bool PeerExchange::deliverBody(QByteArrayView piece) {
    if (m_over)
        return false;
    const std::shared_ptr<Handlers> handlers = m_handlers;
    const QPointer<PeerExchange> self(this);
    const bool go = !handlers->body || handlers->body(piece);
    if (!self)
        return false;
    if (!go)
        abort();
    return !m_over;
}

void PeerExchange::deliverEnd() {
    if (m_over)
        return;
    m_over = true;
    // The connection has already let go of this exchange and may now be kept for reuse. Because
    // m_over is set, the destructor's abort() cannot release it.
    m_connection = nullptr;
    const std::shared_ptr<Handlers> handlers = m_handlers;
    if (handlers->end)
        handlers->end();
}

void PeerExchange::deliverFailure(const QString& reason, bool mayRetry) {
    if (m_over)
        return;
    // The connection has already closed itself, so there is nothing to release.
    m_connection = nullptr;
    // The connection grants mayRetry only when a reused connection failed before any answer byte.
    // m_retried allows one retry, so a fresh connection that also fails ends the exchange.
    if (mayRetry && !m_retried) {
        m_retried = true;
        send(true);
        return;
    }
    m_over = true;
    const std::shared_ptr<Handlers> handlers = m_handlers;
    if (handlers->failed)
        handlers->failed(reason);
}

} // namespace dravnel
