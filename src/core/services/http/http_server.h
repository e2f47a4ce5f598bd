#pragma once

#include "services/http/http_request.h"
#include "services/http/http_response.h"
#include "services/http/http_server_limits.h"
#include "services/http/request_handler.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>

class QTcpServer;

namespace dravnel::http {

class HttpConnection;

// A small HTTP/1.1 server: one port on one or more addresses, one handler for every request.
// Everything runs on the thread that owns it; each connection keeps its own state, so an answer
// that waits (an approval) never holds up another connection. Connections are shared fairly between
// addresses (see HttpServerLimits), so one client cannot keep the others out.
class HttpServer : public QObject {
    Q_OBJECT
public:
    explicit HttpServer(RequestHandler handler, HttpServerLimits limits = {},
                        QObject* parent = nullptr);
    ~HttpServer() override;

    // Binds one more address and starts accepting there. On failure errorString() says why, in
    // the system's words, and isAddressInUse() whether the port was taken.
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return m_error; }
    // Which requests bring a body the handler reads as it arrives; for connections accepted
    // from now on. None by default: every body is capped.
    void setStreamedBodies(StreamedBodies streamedBodies) {
        m_streamedBodies = std::move(streamedBodies);
    }
    bool isAddressInUse() const { return m_addressInUse; }
    bool isListening() const;
    // The first address bound, and its port.
    QHostAddress serverAddress() const;
    quint16 serverPort() const;
    // Every address bound, in the order of listen().
    QList<QHostAddress> serverAddresses() const;

    // Stops accepting. Answers under way (downloads, pending approvals) run to their end; idle
    // connections are closed.
    void close();

    int connectionCount() const { return int(m_connections.size()); }
    int connectionCount(const QHostAddress& peer) const {
        return int(m_byAddress.value(peer).size());
    }

Q_SIGNALS:
    // After close(): the last connection has ended.
    void drained();

private:
    void acceptPending(QTcpServer* tcp);
    bool admit(const QHostAddress& peer);
    HttpConnection* evictionCandidate(qsizetype newcomerHolds) const;
    void forget(HttpConnection* connection);

    RequestHandler m_handler;
    StreamedBodies m_streamedBodies;
    HttpServerLimits m_limits;
    QList<QTcpServer*> m_listeners;
    QSet<HttpConnection*> m_connections;
    QHash<QHostAddress, QList<HttpConnection*>> m_byAddress;
    QString m_error;
    bool m_addressInUse = false;
};

} // namespace dravnel::http
