#pragma once

#include "services/http/http_response_parser.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

namespace dravnel {

class PeerExchange;
class PeerNetwork;

// One kept-alive TCP connection to a peer, carrying one exchange at a time; between exchanges it
// waits in its PeerNetwork (which owns it) for the next request. Internal to PeerExchange.
class PeerConnection : public QObject {
    Q_OBJECT
public:
    // A new connection to `host`:`port`, kept by `network` under `key` between requests.
    PeerConnection(const QString& host, quint16 port, QString key, PeerNetwork& network);
    ~PeerConnection() override;

    const QString& key() const { return m_key; }
    // Connected, and nothing has arrived out of turn since its last answer.
    bool isReusable() const;
    // Taken from the kept ones for a next request.
    void stopIdling() { m_idleTimer.stop(); }
    // Closes the socket; the object goes on the next turn of the event loop.
    void close();

    // Sends `request` for `exchange` and reads its answer.
    void begin(PeerExchange* exchange, const QByteArray& request, bool headRequest);
    // `exchange` leaves before its answer is whole: the connection cannot be used again.
    void release(PeerExchange* exchange);

private:
    void sendPending();
    void onReadyRead();
    void onClosed(const QString& reason);
    // Reads one piece; false when the exchange has ended (or the connection closed).
    bool parse(QByteArrayView piece);
    void completeAnswer(bool reusable);
    void failAnswer(const QString& reason);
    void keep();

    QPointer<PeerNetwork> m_network;
    QString m_key;
    QTcpSocket m_socket;
    http::HttpResponseParser m_parser;
    QPointer<PeerExchange> m_exchange;
    QByteArray m_pending; // the request, until the connection is made
    QByteArray m_buffer;
    QTimer m_idleTimer;
    int m_answered = 0;         // answers read whole on this connection
    bool m_startedUsed = false; // the exchange under way was sent on a connection used before
    bool m_closed = false;
};

} // namespace dravnel
