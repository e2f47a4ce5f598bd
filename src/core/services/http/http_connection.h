#pragma once

#include "services/http/http_request.h"
#include "services/http/http_request_parser.h"
#include "services/http/http_response.h"
#include "services/http/http_server_limits.h"
#include "services/http/request_handler.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <memory>

class QFile;
class QTcpSocket;

namespace dravnel::http {

// Internal to the server. One client connection: parses its requests one at a
// time with llhttp, hands each to the handler and sends its answer before the next request is read
// (so pipelined requests are answered in order and a slow answer holds back only its own
// connection). The next request waits, too, while the client leaves earlier answers unread.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket* socket, const HttpServerLimits& limits, RequestHandler handler,
                   StreamedBodies streamedBodies = {}, QObject* parent = nullptr);
    ~HttpConnection() override;

    // The server stopped listening: finish the answer under way, then close; close at once when
    // there is none.
    void closeWhenIdle();
    // Ends the connection at once, dropping whatever is under way.
    void abort() { closeNow(false); }

    QHostAddress peerAddress() const { return m_peer; }
    // No answer is under way: the connection waits for (or reads) a request, or for the client
    // to take answers it has been sent (also a last one before closing).
    bool isIdle() const { return m_state != State::Answering; }
    // Grows each time a connection of this process becomes idle: the smallest is idle longest.
    quint64 idleSince() const { return m_idleSince; }

Q_SIGNALS:
    // The connection is over; it deletes itself later.
    void closed();

private:
    friend class HttpResponse;
    enum class State { Reading, Answering, Closed };

    void processInput();
    void dispatch(HttpRequest request);
    void scheduleInput();
    bool outputBacklogged() const;
    void startHead();
    void becomeIdle();

    // Called by HttpResponse.
    void sendAnswer(HttpResponse* response, const QList<QPair<QByteArray, QByteArray>>& headers,
                    const QByteArray& body);
    void startStream(HttpResponse* response, const QList<QPair<QByteArray, QByteArray>>& headers,
                     std::shared_ptr<QFile> file, qint64 length);
    void pumpStream();
    void readBody(HttpResponse* response, std::function<void(QByteArrayView)> onData,
                  std::function<void()> onComplete);
    void bodyEnded();
    void dropBody();
    void answerDone();

    QByteArray head(const QByteArray& statusLine,
                    const QList<QPair<QByteArray, QByteArray>>& headers,
                    qint64 contentLength) const;
    void refreshIdleTimer();
    void fail();
    void closeNow(bool graceful);
    void finish();

    QTcpSocket* m_socket;
    HttpServerLimits m_limits;
    RequestHandler m_handler;
    HttpRequestParser m_parser;
    QHostAddress m_peer;
    QTimer m_idleTimer;
    QTimer m_headTimer; // the deadline of the request head being received

    State m_state = State::Reading;
    QByteArray m_input; // received but not yet parsed
    bool m_processing = false;
    bool m_inputScheduled = false;
    bool m_closeAfterAnswer = false;
    bool m_finished = false;
    bool m_headStarted = false;
    int m_requestCount = 0;
    quint64 m_idleSince = 0;

    // The answer under way.
    HttpResponsePtr m_response;
    bool m_headOnly = false;
    bool m_http10 = false;
    std::shared_ptr<QFile> m_streamFile;
    qint64 m_streamLeft = 0;

    // A streamed request body: not read until the handler asks for it, then handed over as it
    // arrives.
    bool m_bodyPending = false; // the request has body bytes not yet read
    bool m_readingBody = false; // the handler takes them
    bool m_expectsContinue = false;
    std::function<void(QByteArrayView)> m_bodyData;
    std::function<void()> m_bodyComplete;
};

} // namespace dravnel::http
