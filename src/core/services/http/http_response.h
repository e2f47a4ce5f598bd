#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <functional>
#include <memory>

class QFile;

namespace dravnel::http {

class HttpConnection;

// The answer to one request. Every answer has status 200. The handler sets headers, writes a text
// body and ends it, or streams a file; it may keep the response and answer later (an approval).
// When the client goes away first, abandoned() is emitted once and everything after is ignored.
class HttpResponse : public QObject {
    Q_OBJECT
public:
    ~HttpResponse() override;

    // The content type every answer carries unless the handler sets another.
    static constexpr char kDefaultContentType[] = "text/plain; charset=utf-8";

    // The status of the answer: 200 unless an extension (a range of a file) needs another.
    // Only before the answer is sent.
    void setStatus(int code, const QByteArray& reason);
    // The status line without its line break, e.g. "HTTP/1.1 200 OK".
    QByteArray statusLine() const;

    // Sets a header, keeping the name's spelling and the order in which headers were first set;
    // setting a name again (compared without case) replaces its value in place. Line breaks and
    // other control characters in the value become blanks so they cannot split the answer.
    void setHeader(const QByteArray& name, const QByteArray& value);
    // Appends to the body, which is sent with its length when end() is called.
    void write(QByteArrayView data);
    // Sends the answer. Calls after the first are ignored.
    void end();
    // Sends the headers and then exactly `length` bytes of `file` (open for reading) from its
    // current position, a chunk at a time as the client takes them. A "Content-Length" set by
    // the handler must equal `length`; without one it is added.
    void streamFile(std::shared_ptr<QFile> file, qint64 length);
    // For a request with a streamed body (HttpRequest::streamedBodyLength): reads it, handing
    // each piece to `onData` as it arrives, then calls `onComplete` once all of it came; answer
    // after that. Nothing of the body is read before this is called. An answer given before the
    // body is complete (a refusal, a failed write) stops the reading and closes the connection
    // after it; a client that goes away first makes the response abandoned().
    void readBody(std::function<void(QByteArrayView chunk)> onData,
                  std::function<void()> onComplete);

    // The answer has been handed over completely, or the client has gone.
    bool isDone() const { return m_state == State::Finished || m_state == State::Abandoned; }
    // end() or streamFile() has been called (or the client has gone): the answer can't change.
    bool isAnswered() const { return m_state != State::Open; }
    bool isAbandoned() const { return m_state == State::Abandoned; }
    // Bytes of a streamed file handed to the connection so far; what a client that went away
    // may have got at most.
    qint64 streamedBytes() const { return m_streamedBytes; }

Q_SIGNALS:
    // The client went away before the answer was complete.
    void abandoned();
    // The whole answer has been handed to the connection.
    void finished();

private:
    friend class HttpConnection;
    enum class State { Open, Streaming, Finished, Abandoned };

    explicit HttpResponse(HttpConnection* connection);
    // Called by the connection.
    void markFinished();
    void markAbandoned();

    QPointer<HttpConnection> m_connection;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    int m_statusCode = 200;
    QByteArray m_reason = QByteArrayLiteral("OK");
    State m_state = State::Open;
    qint64 m_streamedBytes = 0;
};

using HttpResponsePtr = std::shared_ptr<HttpResponse>;

} // namespace dravnel::http
