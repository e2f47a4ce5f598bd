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

// One kept-alive TCP connection to a peer, carrying one exchange at a time; between exchanges it
// waits in the pool of its address for the next request. Internal to PeerExchange.
class PeerConnection : public QObject {
    Q_OBJECT
public:
    // A kept connection to `host`:`port`, or a new one (always a new one when `fresh`).
    static PeerConnection* acquire(const QString& host, quint16 port, bool fresh);
    // Closes every kept connection.
    static void releaseAll();
    ~PeerConnection() override;

    // Sends `request` for `exchange` and reads its answer.
    void begin(PeerExchange* exchange, const QByteArray& request, bool headRequest);
    // `exchange` leaves before its answer is whole: the connection cannot be used again.
    void release(PeerExchange* exchange);

private:
    PeerConnection(const QString& host, quint16 port, QObject* pool);
    void sendPending();
    void onReadyRead();
    void onClosed(const QString& reason);
    // Reads one piece; false when the exchange has ended (or the connection closed).
    bool parse(QByteArrayView piece);
    void completeAnswer(bool reusable);
    void failAnswer(const QString& reason);
    void keep();
    void close();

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
