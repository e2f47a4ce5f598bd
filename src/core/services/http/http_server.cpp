#include "services/http/http_server.h"

#include "services/http/http_connection.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace dravnel::http {

namespace {
constexpr int kListenBacklog = 1024;
constexpr int kAcceptRetryMs = 100;
} // namespace

HttpServer::HttpServer(RequestHandler handler, HttpServerLimits limits, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_limits(limits)
    , m_tcp(new QTcpServer(this)) {
    m_tcp->setListenBacklogSize(kListenBacklog);
    connect(m_tcp, &QTcpServer::newConnection, this, &HttpServer::acceptPending);
    // QTcpServer stops accepting after an error such as running out of file handles; try again
    // shortly instead of staying deaf for the rest of the share.
    connect(m_tcp, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(kAcceptRetryMs, this, [this] {
            if (m_tcp->isListening())
                m_tcp->resumeAccepting();
        });
    });
}

HttpServer::~HttpServer() {
    // Connections are children; they abandon their pending answers as they go.
    for (HttpConnection* connection : std::as_const(m_connections))
        disconnect(connection, nullptr, this, nullptr);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    if (!m_tcp->listen(address, port)) {
        m_error = m_tcp->errorString();
        return false;
    }
    m_error.clear();
    return true;
}

bool HttpServer::isListening() const {
    return m_tcp->isListening();
}

QHostAddress HttpServer::serverAddress() const {
    return m_tcp->serverAddress();
}

quint16 HttpServer::serverPort() const {
    return m_tcp->serverPort();
}

void HttpServer::close() {
    m_tcp->close();
    const auto connections = m_connections;
    for (HttpConnection* connection : connections)
        connection->closeWhenIdle();
    if (m_connections.isEmpty())
        Q_EMIT drained();
}

void HttpServer::acceptPending() {
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        if (m_connections.size() >= m_limits.maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new HttpConnection(socket, m_limits, m_handler, this);
        m_connections.insert(connection);
        connect(connection, &HttpConnection::closed, this, [this, connection] {
            m_connections.remove(connection);
            if (m_connections.isEmpty() && !m_tcp->isListening())
                Q_EMIT drained();
        });
    }
}

} // namespace dravnel::http
