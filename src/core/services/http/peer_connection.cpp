#include "services/http/peer_connection.h"

#include "services/http/peer_exchange.h"
#include "services/http/peer_network.h"

#include <QNetworkProxy>

namespace dravnel {

namespace {

// A kept connection is closed after this long unused, well before a peer's own idle limit.
constexpr int kKeptIdleMs = 20 * 1000;
// Read from the socket at a time; the socket holds no more than this either, so a slow reader
// slows the sender instead of filling memory.
constexpr qint64 kReadBytes = 256 * 1024;

} // namespace

PeerConnection::PeerConnection(const QString& host, quint16 port, QString key, PeerNetwork& network)
    : QObject(&network)
    , m_network(&network)
    , m_key(std::move(key)) {
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_socket.setReadBufferSize(kReadBytes);
    m_buffer.resize(kReadBytes);
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &PeerConnection::close);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        sendPending();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &PeerConnection::onReadyRead);
    connect(&m_socket, &QTcpSocket::errorOccurred, this,
            [this] { onClosed(m_socket.errorString()); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        onClosed(QStringLiteral("the connection closed before the whole answer arrived"));
    });
    m_socket.connectToHost(host, port);
}

PeerConnection::~PeerConnection() {
    // Nothing of a half-destroyed connection may hear the socket close.
    m_socket.disconnect(this);
    m_socket.abort();
}

bool PeerConnection::isReusable() const {
    return !m_closed && m_socket.state() == QAbstractSocket::ConnectedState &&
           m_socket.bytesAvailable() == 0;
}

void PeerConnection::begin(PeerExchange* exchange, const QByteArray& request, bool headRequest) {
    m_exchange = exchange;
    m_startedUsed = m_answered > 0;
    m_parser.expect(
        {[this](const http::ResponseHead& head) {
             return m_exchange && m_exchange->deliverHead(head);
         },
         [this](QByteArrayView piece) { return m_exchange && m_exchange->deliverBody(piece); }},
        headRequest);
    m_pending = request;
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        sendPending();
}

void PeerConnection::sendPending() {
    if (m_pending.isEmpty())
        return;
    m_socket.write(m_pending);
    m_pending.clear();
    // Out at once rather than at the next turn of the event loop.
    m_socket.flush();
}

void PeerConnection::release(PeerExchange* exchange) {
    if (m_exchange != exchange)
        return;
    m_exchange = nullptr;
    close();
}

void PeerConnection::onReadyRead() {
    if (m_closed)
        return;
    if (!m_exchange) {
        // A kept connection has nothing to say until asked: anything here is out of turn.
        close();
        return;
    }
    while (m_socket.bytesAvailable() > 0) {
        const qint64 got = m_socket.read(m_buffer.data(), kReadBytes);
        if (got <= 0 || !parse(QByteArrayView(m_buffer.constData(), got)))
            return;
    }
}

bool PeerConnection::parse(QByteArrayView piece) {
    qsizetype consumed = 0;
    const auto result = m_parser.feed(piece, consumed);
    if (m_closed)
        return false; // the exchange left from inside a handler
    switch (result) {
    case http::HttpResponseParser::Result::NeedMore:
        return true;
    case http::HttpResponseParser::Result::Complete:
        // Bytes beyond the answer were never asked for: the peer and we disagree on where
        // answers end, so the connection is not used again.
        completeAnswer(consumed == piece.size() && m_socket.bytesAvailable() == 0);
        return false;
    case http::HttpResponseParser::Result::Error:
        failAnswer(QStringLiteral("the answer is not valid HTTP"));
        return false;
    }
    return false;
}

void PeerConnection::onClosed(const QString& reason) {
    if (m_closed)
        return;
    if (!m_exchange) {
        close();
        return;
    }
    // Whatever arrived before the close is still read.
    onReadyRead();
    if (m_closed || !m_exchange)
        return;
    if (m_parser.finish() == http::HttpResponseParser::Result::Complete) {
        completeAnswer(false);
        return;
    }
    failAnswer(reason);
}

void PeerConnection::completeAnswer(bool reusable) {
    PeerExchange* exchange = m_exchange;
    m_exchange = nullptr;
    ++m_answered;
    // Kept first, so that the exchange's next request can take this connection at once.
    if (reusable && m_parser.keepAlive())
        keep();
    else
        close();
    if (exchange)
        exchange->deliverEnd();
}

void PeerConnection::failAnswer(const QString& reason) {
    PeerExchange* exchange = m_exchange;
    m_exchange = nullptr;
    // On a used connection with not a byte of answer, the peer may simply have closed it just
    // as we asked: worth one more go on a fresh one.
    const bool mayRetry = m_startedUsed && !m_parser.started();
    close();
    if (exchange)
        exchange->deliverFailure(reason, mayRetry);
}

void PeerConnection::keep() {
    m_idleTimer.start(kKeptIdleMs);
    if (m_network)
        m_network->keep(this);
}

void PeerConnection::close() {
    if (m_closed)
        return;
    m_closed = true;
    m_idleTimer.stop();
    m_socket.disconnect(this);
    m_socket.abort();
    if (m_network)
        m_network->forget(this);
    deleteLater();
}

} // namespace dravnel
