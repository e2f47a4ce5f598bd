#include "services/http/http_connection.h"

#include "common/logging.h"

#include <QFile>
#include <QScopedValueRollback>
#include <QTcpSocket>
#include <exception>

namespace dravnel::http {

namespace {

constexpr qint64 kSocketReadBuffer = 64 * 1024;

bool isContentLength(const QByteArray& name) {
    return name.compare("content-length", Qt::CaseInsensitive) == 0;
}

quint64 nextIdleTick() {
    static quint64 tick = 0;
    return ++tick;
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, const HttpServerLimits& limits,
                               RequestHandler handler, StreamedBodies streamedBodies,
                               QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_limits(limits)
    , m_handler(std::move(handler))
    , m_parser(limits)
    , m_peer(socket->peerAddress()) {
    m_parser.setStreamedBodies(std::move(streamedBodies));
    m_socket->setParent(this);
    // Bounded: while an answer is under way nothing is read, so the client is held back by TCP
    // instead of by our memory.
    m_socket->setReadBufferSize(kSocketReadBuffer);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { closeNow(false); });
    m_headTimer.setSingleShot(true);
    connect(&m_headTimer, &QTimer::timeout, this, [this] { closeNow(false); });
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::processInput);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        refreshIdleTimer();
        pumpStream();
        // The client took answers it had left unread: a pipelined request may go on.
        if (m_state == State::Reading && !m_headStarted && !outputBacklogged())
            scheduleInput();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { closeNow(false); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { closeNow(false); });

    becomeIdle();
    // The first request is due soon after connecting, whether or not a byte of it has come.
    startHead();
    if (m_socket->bytesAvailable() > 0)
        scheduleInput();
}

HttpConnection::~HttpConnection() {
    if (auto response = std::move(m_response))
        response->markAbandoned();
}

// --- reading ---

void HttpConnection::scheduleInput() {
    if (m_processing || m_inputScheduled)
        return;
    m_inputScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_inputScheduled = false;
            processInput();
        },
        Qt::QueuedConnection);
}

bool HttpConnection::outputBacklogged() const {
    return m_socket->bytesToWrite() > m_limits.maxUnsentBytes;
}

void HttpConnection::startHead() {
    m_headStarted = true;
    m_headTimer.start(m_limits.headDeadlineMs);
}

void HttpConnection::becomeIdle() {
    m_idleSince = nextIdleTick();
    refreshIdleTimer();
}

void HttpConnection::processInput() {
    if (m_processing)
        return;
    QScopedValueRollback guard(m_processing, true);
    while (m_state == State::Reading || m_readingBody) {
        if (!m_readingBody && !m_headStarted) {
            // Between requests. A client that pipelines requests without reading the answers
            // would have them pile up here: nothing more is read until it has taken them.
            if (m_input.isEmpty() && m_socket->bytesAvailable() <= 0)
                break;
            if (outputBacklogged())
                break;
            startHead();
        }
        if (m_input.isEmpty()) {
            if (m_socket->bytesAvailable() <= 0)
                break;
            m_input = m_socket->readAll();
            refreshIdleTimer();
        }
        switch (m_parser.feed(m_input)) {
        case HttpRequestParser::Result::NeedMore:
            break;
        case HttpRequestParser::Result::Request:
            dispatch(m_parser.takeRequest());
            break;
        case HttpRequestParser::Result::Head:
            // Nothing of the body is read until the handler asks for it.
            m_bodyPending = true;
            dispatch(m_parser.takeRequest());
            break;
        case HttpRequestParser::Result::BodyEnd:
            bodyEnded();
            break;
        case HttpRequestParser::Result::Error:
            // The handler may have answered in the middle of a body, which closed the
            // connection and stopped the parser.
            if (m_state != State::Closed)
                fail();
            return;
        }
    }
}

void HttpConnection::dispatch(HttpRequest request) {
    request.peerAddress = m_socket->peerAddress();
    request.localAddress = m_socket->localAddress();
    m_state = State::Answering;
    ++m_requestCount;
    if (!request.keepAlive || m_requestCount >= m_limits.maxRequestsPerConnection)
        m_closeAfterAnswer = true;
    m_headOnly = request.method == "HEAD";
    m_expectsContinue = request.header("expect")
                            .value_or(QByteArray())
                            .compare("100-continue", Qt::CaseInsensitive) == 0;
    m_http10 = request.versionMajor == 1 && request.versionMinor == 0;
    m_response = HttpResponsePtr(new HttpResponse(this));
    // Until the handler answers, the connection waits without a time limit (an approval may be
    // pending); it times out again once bytes are due to flow.
    m_idleTimer.stop();
    m_headTimer.stop();
    m_headStarted = false;
    const HttpResponsePtr response = m_response;
    try {
        m_handler(request, response);
    } catch (const std::exception& error) {
        qCWarning(lcHttp) << "Request handler failed:" << error.what();
        fail();
    }
}

// --- writing ---

QByteArray HttpConnection::head(const QByteArray& statusLine,
                                const QList<QPair<QByteArray, QByteArray>>& headers,
                                qint64 contentLength) const {
    QByteArray out = statusLine + "\r\n";
    const bool hasType = std::any_of(headers.begin(), headers.end(), [](const auto& header) {
        return header.first.compare("content-type", Qt::CaseInsensitive) == 0;
    });
    if (!hasType)
        out += QByteArrayLiteral("Content-Type: ") + HttpResponse::kDefaultContentType + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : headers) {
        out += name;
        out += ": ";
        if (isContentLength(name)) {
            // The length we send is the one the body really has.
            out += QByteArray::number(contentLength);
            hasLength = true;
        } else {
            out += value;
        }
        out += "\r\n";
    }
    if (!hasLength)
        out += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    if (m_closeAfterAnswer)
        out += "Connection: close\r\n";
    else if (m_http10)
        out += "Connection: keep-alive\r\n";
    out += "\r\n";
    return out;
}

void HttpConnection::sendAnswer(HttpResponse* response,
                                const QList<QPair<QByteArray, QByteArray>>& headers,
                                const QByteArray& body) {
    if (response != m_response.get() || m_state != State::Answering)
        return;
    if (m_bodyPending)
        dropBody();
    QByteArray out = head(response->statusLine(), headers, body.size());
    if (!m_headOnly)
        out += body;
    m_socket->write(out);
    // Hand it to the system now: Qt drops unsent bytes when it sees the client's end of input,
    // which a client may send right after its request.
    m_socket->flush();
    answerDone();
}

void HttpConnection::startStream(HttpResponse* response,
                                 const QList<QPair<QByteArray, QByteArray>>& headers,
                                 std::shared_ptr<QFile> file, qint64 length) {
    if (response != m_response.get() || m_state != State::Answering)
        return;
    if (m_bodyPending)
        dropBody();
    if (!file || !file->isOpen() || length < 0) {
        qCWarning(lcHttp) << "A file answer was given no readable file";
        fail();
        return;
    }
    m_socket->write(head(response->statusLine(), headers, length));
    if (m_headOnly || length == 0) {
        answerDone();
        return;
    }
    m_streamFile = std::move(file);
    m_streamLeft = length;
    refreshIdleTimer();
    pumpStream();
}

// Keeps at most about two chunks queued in the socket: the next chunk is read only when the
// client has taken the previous one, so a slow or stalled receiver costs no memory.
void HttpConnection::pumpStream() {
    while (m_streamFile && m_streamLeft > 0 &&
           m_socket->bytesToWrite() < m_limits.streamChunkBytes) {
        // A fresh buffer per chunk: the socket keeps a large QByteArray by reference instead of
        // copying it into its own buffer, which saves a copy of every byte sent.
        QByteArray chunk(std::min(m_streamLeft, m_limits.streamChunkBytes), Qt::Uninitialized);
        const qint64 got = m_streamFile->read(chunk.data(), chunk.size());
        if (got <= 0) {
            // The file shrank or became unreadable: the promised length cannot be kept, so the
            // answer just ends with the connection.
            fail();
            return;
        }
        chunk.truncate(got);
        m_socket->write(chunk);
        m_streamLeft -= got;
        if (m_response)
            m_response->m_streamedBytes += got;
    }
    if (m_streamFile && m_streamLeft == 0)
        answerDone();
}

void HttpConnection::readBody(HttpResponse* response, std::function<void(QByteArrayView)> onData,
                              std::function<void()> onComplete) {
    if (response != m_response.get() || m_state != State::Answering || m_readingBody)
        return;
    if (!m_bodyPending) {
        // Empty, or not a streamed body (a small one was already dropped).
        if (onComplete)
            onComplete();
        return;
    }
    m_readingBody = true;
    m_bodyData = std::move(onData);
    m_bodyComplete = std::move(onComplete);
    m_parser.setBodySink([this](QByteArrayView chunk) {
        // A copy: the handler may answer from inside, which lets go of the original.
        if (const auto data = m_bodyData)
            data(chunk);
        // The handler may have answered meanwhile (a write failed): the rest is not read.
        return m_readingBody;
    });
    // Larger reads while a body streams in; memory stays bounded all the same.
    m_socket->setReadBufferSize(std::max(kSocketReadBuffer, m_limits.streamChunkBytes));
    if (m_expectsContinue)
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    // A client that stops sending is given up after the idle time, like a stalled download.
    refreshIdleTimer();
    scheduleInput();
}

void HttpConnection::dropBody() {
    // Answered before the whole body was read: where the next request would begin is unknown.
    m_bodyPending = false;
    m_readingBody = false;
    m_bodyData = nullptr;
    m_bodyComplete = nullptr;
    m_closeAfterAnswer = true;
}

void HttpConnection::bodyEnded() {
    m_bodyPending = false;
    m_readingBody = false;
    m_bodyData = nullptr;
    m_socket->setReadBufferSize(kSocketReadBuffer);
    // Until the handler answers, the connection waits for it, as for any answer.
    m_idleTimer.stop();
    if (const auto complete = std::move(m_bodyComplete))
        complete();
}

void HttpConnection::answerDone() {
    m_streamFile.reset();
    m_streamLeft = 0;
    const HttpResponsePtr finished = std::move(m_response);
    if (m_closeAfterAnswer) {
        closeNow(true);
    } else {
        m_state = State::Reading;
        becomeIdle();
        scheduleInput();
    }
    if (finished)
        finished->markFinished();
}

void HttpConnection::refreshIdleTimer() {
    const bool awaitingDecision = m_state == State::Answering && !m_streamFile && !m_readingBody;
    if (awaitingDecision || m_state == State::Closed)
        return;
    m_idleTimer.start(m_limits.idleTimeoutMs);
}

void HttpConnection::closeWhenIdle() {
    m_closeAfterAnswer = true;
    if (m_state == State::Reading)
        closeNow(true);
}

void HttpConnection::fail() {
    closeNow(false);
}

void HttpConnection::closeNow(bool graceful) {
    if (m_state == State::Closed) {
        // A graceful close ends here: the socket has flushed and gone, or timed out.
        if (!graceful && m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
        finish();
        return;
    }
    m_state = State::Closed;
    m_headTimer.stop();
    m_streamFile.reset();
    m_bodyPending = false;
    m_readingBody = false;
    m_bodyData = nullptr;
    m_bodyComplete = nullptr;
    if (auto response = std::move(m_response))
        response->markAbandoned();
    if (graceful) {
        // Let the last answer leave; the idle timer bounds how long a client may take for it.
        m_idleSince = nextIdleTick();
        m_idleTimer.start(m_limits.idleTimeoutMs);
        m_socket->disconnectFromHost();
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            finish();
        return;
    }
    m_idleTimer.stop();
    m_socket->abort();
    finish();
}

void HttpConnection::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_idleTimer.stop();
    m_headTimer.stop();
    Q_EMIT closed();
    deleteLater();
}

} // namespace dravnel::http
