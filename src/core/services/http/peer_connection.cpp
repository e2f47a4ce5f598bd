#include "services/http/peer_connection.h"

#include "services/http/peer_exchange.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QNetworkProxy>

namespace dravnel {

namespace {

// Kept connections per peer; a receiver needs two (files and reports).
constexpr qsizetype kMaxKeptPerPeer = 4;
// A kept connection is closed after this long unused, well before a peer's own idle limit.
constexpr int kKeptIdleMs = 20 * 1000;
// Read from the socket at a time; the socket holds no more than this either, so a slow reader
// slows the sender instead of filling memory.
constexpr qint64 kReadBytes = 256 * 1024;

// Owns every connection; the application owns it, so nothing outlives the program's end.
struct Pool : QObject {
    QHash<QString, QList<PeerConnection*>> kept; // most recently kept last
};

QPointer<Pool>& poolSlot() {
    static QPointer<Pool> pool;
    return pool;
}

Pool& pool() {
    QPointer<Pool>& slot = poolSlot();
    if (!slot)
        slot = new Pool;
    if (!slot->parent() && QCoreApplication::instance())
        slot->setParent(QCoreApplication::instance());
    return *slot;
}

QString keyOf(const QString& host, quint16 port) {
    return host + QLatin1Char('|') + QString::number(port);
}

} // namespace

PeerConnection::PeerConnection(const QString& host, quint16 port, QObject* pool)
    : QObject(pool)
    , m_key(keyOf(host, port)) {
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

PeerConnection* PeerConnection::acquire(const QString& host, quint16 port, bool fresh) {
    Pool& owner = pool();
    if (!fresh) {
        const auto found = owner.kept.find(keyOf(host, port));
        while (found != owner.kept.end() && !found->isEmpty()) {
            PeerConnection* connection = found->takeLast();
            if (connection->m_socket.state() == QAbstractSocket::ConnectedState &&
                connection->m_socket.bytesAvailable() == 0) {
                connection->m_idleTimer.stop();
                return connection;
            }
            connection->close();
        }
    }
    return new PeerConnection(host, port, &owner);
}

void PeerConnection::releaseAll() {
    delete poolSlot().data();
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
    QList<PeerConnection*>& kept = pool().kept[m_key];
    kept.append(this);
    while (kept.size() > kMaxKeptPerPeer)
        kept.first()->close();
    m_idleTimer.start(kKeptIdleMs);
}

void PeerConnection::close() {
    if (m_closed)
        return;
    m_closed = true;
    m_idleTimer.stop();
    m_socket.disconnect(this);
    m_socket.abort();
    if (Pool* owner = poolSlot().data()) {
        const auto found = owner->kept.find(m_key);
        if (found != owner->kept.end()) {
            found->removeOne(this);
            if (found->isEmpty())
                owner->kept.erase(found);
        }
    }
    deleteLater();
}

} // namespace dravnel
