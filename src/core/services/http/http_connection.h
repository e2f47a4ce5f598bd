#pragma once

#include "services/http/http_request.h"
#include "services/http/http_request_parser.h"
#include "services/http/http_response.h"
#include "services/http/http_server_limits.h"
#include "services/http/request_handler.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <memory>

class QFile;
class QTcpSocket;

namespace dravnel::http {

// Internal to the server. One client connection: parses its requests one at a
// time with llhttp, hands each to the handler and sends its answer before the next request is read
// (so pipelined requests are answered in order and a slow answer holds back only its own
// connection).
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket* socket, const HttpServerLimits& limits, RequestHandler handler,
                   QObject* parent = nullptr);
    ~HttpConnection() override;

    // The server stopped listening: finish the answer under way, then close; close at once when
    // there is none.
    void closeWhenIdle();

Q_SIGNALS:
    // The connection is over; it deletes itself later.
    void closed();

private:
    friend class HttpResponse;
    enum class State { Reading, Answering, Closed };

    void processInput();
    void dispatch(HttpRequest request);
    void scheduleInput();

    // Called by HttpResponse.
    void sendAnswer(HttpResponse* response, const QList<QPair<QByteArray, QByteArray>>& headers,
                    const QByteArray& body);
    void startStream(HttpResponse* response, const QList<QPair<QByteArray, QByteArray>>& headers,
                     std::shared_ptr<QFile> file, qint64 length);
    void pumpStream();
    void answerDone();

    QByteArray head(const QList<QPair<QByteArray, QByteArray>>& headers,
                    qint64 contentLength) const;
    void refreshIdleTimer();
    void fail();
    void closeNow(bool graceful);
    void finish();

    QTcpSocket* m_socket;
    HttpServerLimits m_limits;
    RequestHandler m_handler;
    HttpRequestParser m_parser;
    QTimer m_idleTimer;

    State m_state = State::Reading;
    QByteArray m_input; // received but not yet parsed
    bool m_processing = false;
    bool m_inputScheduled = false;
    bool m_closeAfterAnswer = false;
    bool m_finished = false;
    int m_requestCount = 0;

    // The answer under way.
    HttpResponsePtr m_response;
    bool m_headOnly = false;
    bool m_http10 = false;
    std::shared_ptr<QFile> m_streamFile;
    qint64 m_streamLeft = 0;
};

} // namespace dravnel::http
