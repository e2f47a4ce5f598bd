#pragma once

#include "services/http/http_response_parser.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace dravnel {

class PeerConnection;
class PeerNetwork;

// One request to a peer and its answer, over our own small HTTP/1.1 client: connections are
// kept open between requests (one per request under way, reused in turn), everything runs on
// the caller's thread, and the answer is handed over as it is read, without extra copies or
// thread hops. Nothing is added on our behalf: no proxy, no redirects, no decompression,
// no cookies.
//
// The handlers may delete or abort the exchange (or its owner) from inside; nothing of it is
// touched afterwards. A request that fails before a byte of its answer arrives on a kept
// connection is sent once more on a fresh one, as the peer may have closed the kept one just
// then.
class PeerExchange : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Handlers {
        // The status and headers; answering false ends the exchange without further calls.
        std::function<bool(const http::ResponseHead&)> head;
        // A piece of the body, valid only during the call; false ends the exchange likewise.
        std::function<bool(QByteArrayView)> body;
        // The whole answer has arrived.
        std::function<void()> end;
        // The request failed (no connection, broken off, not HTTP); `reason` says so plainly.
        std::function<void(const QString& reason)> failed;
    };

    // Sends `method` `url` (http only) with `headers` (a Host is added) over a connection of
    // `network`; a POST carries an empty body. Deleting the exchange, or its parent (the
    // network when none is given), aborts it.
    static PeerExchange* start(PeerNetwork& network, const QByteArray& method, const QUrl& url,
                               const Headers& headers, Handlers handlers,
                               QObject* parent = nullptr);
    ~PeerExchange() override;

    // Ends the exchange without further handler calls; the connection is closed unless its
    // answer was already whole.
    void abort();
    // Hands the rest of the answer to other handlers (a request sent ahead of its reader).
    void setHandlers(Handlers handlers) {
        m_handlers = std::make_shared<Handlers>(std::move(handlers));
    }

private:
    friend class PeerConnection;
    PeerExchange(PeerNetwork& network, QByteArray request, QString host, quint16 port,
                 bool headRequest, Handlers handlers, QObject* parent);
    void send(bool fresh);
    // From the connection.
    bool deliverHead(const http::ResponseHead& head);
    bool deliverBody(QByteArrayView piece);
    void deliverEnd();
    void deliverFailure(const QString& reason, bool mayRetry);

    QPointer<PeerNetwork> m_network;
    QByteArray m_request;
    QString m_host;
    quint16 m_port;
    bool m_headRequest;
    std::shared_ptr<Handlers> m_handlers;
    QPointer<PeerConnection> m_connection;
    bool m_retried = false;
    bool m_over = false;
};

} // namespace dravnel
