/*
 * Collects the status, headers and body of one answer while it is Open, then hands it to the
 * owning connection at most once, through end() for a buffered body or streamFile() for a file,
 * and moves it to Streaming. The connection later calls markFinished() or markAbandoned(), which
 * end in a final state, drop the connection pointer and emit the matching signal. Every setter
 * checks the state first, so calls after the hand-over change nothing. The reason phrase and
 * header values pass through safeHeaderValue() before they are kept.
 */
#include "services/http/http_response.h"

#include "services/http/http_connection.h"

#include <QFile>

namespace dravnel::http {

namespace {

// A header value may not carry line breaks (they would end the header early and let the value
// add headers or body of its own); control characters become blanks.
QByteArray safeHeaderValue(const QByteArray& value) {
    QByteArray result = value;
    for (char& c : result) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab stays; every other byte below 0x20 and DEL become a blank, so "a\r\nX: y" is kept as
        // "a  X: y" and the length never changes.
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f)
            c = ' ';
    }
    return result;
}

} // namespace

HttpResponse::HttpResponse(HttpConnection* connection)
    : m_connection(connection) {}

HttpResponse::~HttpResponse() = default;

void HttpResponse::setStatus(int code, const QByteArray& reason) {
    // A code outside 100..599 is dropped without a word and the earlier status, 200 unless set,
    // stays.
    if (m_state != State::Open || code < 100 || code > 599)
        return;
    m_statusCode = code;
    m_reason = safeHeaderValue(reason);
}

QByteArray HttpResponse::statusLine() const {
    return "HTTP/1.1 " + QByteArray::number(m_statusCode) + ' ' + m_reason;
}

void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value) {
    if (m_state != State::Open)
        return;
    const QByteArray safe = safeHeaderValue(value);
    for (auto& header : m_headers) {
        // The first name matching without case gets the new value; its original spelling is kept.
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = safe;
            return;
        }
    }
    m_headers.append({name, safe});
}

void HttpResponse::write(QByteArrayView data) {
    if (m_state == State::Open)
        m_body.append(data);
}

void HttpResponse::end() {
    if (m_state != State::Open)
        return;
    // The state changes before the connection is called, so a write() or end() reached again
    // during sendAnswer() is ignored.
    m_state = State::Streaming; // handed over; the connection marks it finished
    if (m_connection)
        m_connection->sendAnswer(this, m_headers, m_body);
    m_body.clear();
}

void HttpResponse::streamFile(std::shared_ptr<QFile> file, qint64 length) {
    if (m_state != State::Open)
        return;
    m_state = State::Streaming;
    if (m_connection)
        m_connection->startStream(this, m_headers, std::move(file), length);
}

void HttpResponse::readBody(std::function<void(QByteArrayView)> onData,
                            std::function<void()> onComplete) {
    // Outside Open, or with no connection, nothing is read and neither callback is ever called.
    if (m_state == State::Open && m_connection)
        m_connection->readBody(this, std::move(onData), std::move(onComplete));
}

void HttpResponse::markFinished() {
    // Finished and Abandoned are final, so only one of the two signals is ever emitted, and only
    // once.
    if (m_state == State::Finished || m_state == State::Abandoned)
        return;
    m_state = State::Finished;
    m_connection = nullptr;
    Q_EMIT finished();
}

void HttpResponse::markAbandoned() {
    if (m_state == State::Finished || m_state == State::Abandoned)
        return;
    m_state = State::Abandoned;
    m_connection = nullptr;
    Q_EMIT abandoned();
}

} // namespace dravnel::http
