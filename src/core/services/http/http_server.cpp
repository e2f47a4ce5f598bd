#include "services/http/http_server.h"

#include "services/http/http_connection.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace dravnel::http {

namespace {
constexpr int kListenBacklog = 1024;
constexpr int kAcceptRetryMs = 100;
} // namespace

HttpServer::HttpServer(RequestHandler handler, HttpServerLimits limits, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_limits(limits) {}

HttpServer::~HttpServer() {
    // Connections are children; they abandon their pending answers as they go.
    for (HttpConnection* connection : std::as_const(m_connections))
        disconnect(connection, nullptr, this, nullptr);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    auto* tcp = new QTcpServer(this);
    tcp->setListenBacklogSize(kListenBacklog);
    if (!tcp->listen(address, port)) {
        m_error = tcp->errorString();
        m_addressInUse = tcp->serverError() == QAbstractSocket::AddressInUseError;
        delete tcp;
        return false;
    }
    connect(tcp, &QTcpServer::newConnection, this, [this, tcp] { acceptPending(tcp); });
    // QTcpServer stops accepting after an error such as running out of file handles; try again
    // shortly instead of staying deaf for the rest of the share.
    connect(tcp, &QTcpServer::acceptError, this, [tcp] {
        QTimer::singleShot(kAcceptRetryMs, tcp, [tcp] {
            if (tcp->isListening())
                tcp->resumeAccepting();
        });
    });
    m_listeners.append(tcp);
    m_error.clear();
    m_addressInUse = false;
    return true;
}

bool HttpServer::isListening() const {
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [](const QTcpServer* tcp) { return tcp->isListening(); });
}

QHostAddress HttpServer::serverAddress() const {
    return m_listeners.isEmpty() ? QHostAddress() : m_listeners.first()->serverAddress();
}

quint16 HttpServer::serverPort() const {
    return m_listeners.isEmpty() ? 0 : m_listeners.first()->serverPort();
}

QList<QHostAddress> HttpServer::serverAddresses() const {
    QList<QHostAddress> addresses;
    for (const QTcpServer* tcp : m_listeners)
        addresses.append(tcp->serverAddress());
    return addresses;
}

void HttpServer::close() {
    for (QTcpServer* tcp : std::as_const(m_listeners))
        tcp->close();
    const auto connections = m_connections;
    for (HttpConnection* connection : connections)
        connection->closeWhenIdle();
    if (m_connections.isEmpty())
        Q_EMIT drained();
}

void HttpServer::acceptPending(QTcpServer* tcp) {
    while (QTcpSocket* socket = tcp->nextPendingConnection()) {
        const QHostAddress peer = socket->peerAddress();
        if (!admit(peer)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new HttpConnection(socket, m_limits, m_handler, m_streamedBodies, this);
        m_connections.insert(connection);
        m_byAddress[connection->peerAddress()].append(connection);
        connect(connection, &HttpConnection::closed, this, [this, connection] {
            forget(connection);
            if (m_connections.isEmpty() && !isListening())
                Q_EMIT drained();
        });
    }
}

// Whether a connection from `peer` may join, making room for it when that is fair.
bool HttpServer::admit(const QHostAddress& peer) {
    const qsizetype holds = m_byAddress.value(peer).size();
    if (holds >= m_limits.maxConnectionsPerAddress)
        return false;
    if (m_connections.size() < m_limits.maxConnections)
        return true;
    HttpConnection* victim = evictionCandidate(holds);
    if (!victim)
        return false;
    victim->abort(); // its closed() takes it out of the books at once
    return m_connections.size() < m_limits.maxConnections;
}

// The connection idle for longest of the address that holds the most connections with an idle
// one among them, if that address holds more than the newcomer's does. Connections with an answer
// under way (a download, an approval) are never taken.
HttpConnection* HttpServer::evictionCandidate(qsizetype newcomerHolds) const {
    HttpConnection* victim = nullptr;
    qsizetype victimHolds = newcomerHolds;
    for (const QList<HttpConnection*>& held : m_byAddress) {
        if (held.size() <= victimHolds)
            continue;
        HttpConnection* oldest = nullptr;
        for (HttpConnection* connection : held) {
            if (connection->isIdle() && (!oldest || connection->idleSince() < oldest->idleSince()))
                oldest = connection;
        }
        if (oldest) {
            victim = oldest;
            victimHolds = held.size();
        }
    }
    return victim;
}

void HttpServer::forget(HttpConnection* connection) {
    if (!m_connections.remove(connection))
        return;
    const auto held = m_byAddress.find(connection->peerAddress());
    if (held == m_byAddress.end())
        return;
    held->removeOne(connection);
    if (held->isEmpty())
        m_byAddress.erase(held);
}

} // namespace dravnel::http
