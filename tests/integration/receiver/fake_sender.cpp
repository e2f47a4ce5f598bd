/*
 * A scripted HTTP sender for integration tests. A QTcpServer accepts connections, and each socket
 * gathers bytes until its head ends; the request line and headers are then parsed into a
 * SeenRequest, recorded and announced through requestSeen. The handler registered for that exact
 * target then runs, or a denial text is written if none is registered. Handlers either write a
 * whole answer and close, or hand the socket to a Streamer that writes a file body in timed
 * chunks. Raw and silent modes skip parsing altogether, and m_accepted and m_open count
 * connections.
 */
#include "fake_sender.h"

#include <QRandomGenerator>
#include <QTimer>

namespace dravnel::test {

FakeSender::FakeSender(QObject* parent)
    : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &FakeSender::onConnection);
}

// Sockets are children of the server, so deleting them here runs their destroyed handlers, which
// erase entries from m_buffers while that member still exists.
FakeSender::~FakeSender() {
    // The open connections go first, while the bookkeeping they touch still exists.
    qDeleteAll(m_server.findChildren<QTcpSocket*>());
}

// The address is kept because information() reports it back as the sender's "ip".
bool FakeSender::listen(const QString& address, quint16 port) {
    m_address = address;
    return m_server.listen(QHostAddress(address), port);
}

// A second handler for the same target replaces the first.
void FakeSender::on(const QByteArray& target, Handler handler) {
    m_handlers.insert(target, std::move(handler));
}

void FakeSender::onText(const QByteArray& target, const QByteArray& body) {
    // The body is captured by value, so every request to this target gets the same bytes, and the
    // connection is closed after each answer.
    on(target, [body](const SeenRequest&, QTcpSocket* socket) { writeAnswer(socket, body); });
}

void FakeSender::onFile(const QByteArray& target, const FileAnswer& answer) {
    on(target, [answer](const SeenRequest&, QTcpSocket* socket) { streamFile(socket, answer); });
}

QByteArray FakeSender::information(const QString& host, int filesCount, const QString& type,
                                   const QString& os) const {
    // The placeholders are not filled in text order: the four single arg calls fill %1 to %4
    // (address, port, host, count), and arg(type, os) then fills the two lowest left, %5 with type
    // and %6 with os.
    return QStringLiteral("{\"ip\":\"%1\",\"port\":%2,\"host\":\"%3\",\"os\":\"%6\","
                          "\"version\":\"Test 1\",\"files-count\":%4,\"avatar\":[137,80],"
                          "\"type\":\"%5\"}")
        .arg(m_address)
        .arg(port())
        .arg(host)
        .arg(filesCount)
        .arg(type, os)
        .toUtf8();
}

void FakeSender::actAsSender(const QString& host, int filesCount, const QString& type,
                             const QString& os) {
    onText("/dravnel-server", information(host, filesCount, type, os));
}

void FakeSender::answerRaw(const QByteArray& bytes) {
    m_raw = bytes;
}

QList<QByteArray> FakeSender::targets() const {
    QList<QByteArray> result;
    for (const SeenRequest& request : m_requests)
        result.append(request.target);
    return result;
}

// Counts exact matches of the target, query included, over every request recorded so far.
int FakeSender::countOf(const QByteArray& target) const {
    return int(targets().count(target));
}

// One newConnection signal may stand for several pending sockets, so the loop drains them all.
void FakeSender::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_accepted;
        ++m_open;
        connect(socket, &QTcpSocket::disconnected, this, [this] { --m_open; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        // A silent sender accepts and counts the connection but never reads from it or answers.
        if (m_silent)
            continue;
        // In raw mode the fixed bytes go out without waiting for any request, and the connection
        // is then closed.
        if (m_raw) {
            socket->write(*m_raw);
            socket->disconnectFromHost();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
    }
}

void FakeSender::onData(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Nothing is parsed until the blank line ending the head arrives; any body that follows it is
    // never read.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.clear();
    // Detaching from the socket here means only the first request on a connection is ever read.
    socket->disconnect(this);
    SeenRequest request;
    // Lines are split on '\n' and trimmed, which also drops the '\r'; a missing method or target
    // becomes an empty QByteArray.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A line without a colon, or one that starts with a colon, is skipped; names are
        // lowercased, and a repeated name keeps its last value.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    m_requests.append(request);
    Q_EMIT requestSeen(request);
    // The lookup uses the exact target, query string included; an unknown target gets the denial
    // text.
    const auto handler = m_handlers.value(request.target);
    if (handler)
        handler(request, socket);
    else
        writeAnswer(socket, "Wrong secret-code.dravnel-server denied access");
}

void FakeSender::writeAnswer(QTcpSocket* socket, const QByteArray& body,
                             const QByteArray& contentType) {
    // The length comes from the body, and disconnectFromHost lets the pending bytes be written
    // before the connection closes.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
                  "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

namespace {

// Writes one file answer in chunks, paced by a timer; lives as long as its connection.
class Streamer : public QObject {
public:
    // Parenting to the socket means the Streamer is deleted with it; the first chunk is written at
    // once, without waiting for the timer.
    Streamer(QTcpSocket* socket, FileAnswer answer)
        : QObject(socket)
        , m_socket(socket)
        , m_answer(std::move(answer)) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Streamer::step);
        step();
    }

private:
    // stallAfter takes precedence over closeAfter, otherwise the whole body is sent; for example,
    // a 1000-byte body with closeAfter 300 and 128-byte chunks writes 128, 128 and 44 bytes, and
    // the next step closes.
    void step() {
        qint64 limit = m_answer.body.size();
        if (m_answer.stallAfter >= 0)
            limit = m_answer.stallAfter;
        else if (m_answer.closeAfter >= 0)
            limit = m_answer.closeAfter;
        if (m_sent >= limit) {
            // A stalled answer keeps its connection open and silent.
            if (m_answer.stallAfter < 0)
                m_socket->disconnectFromHost();
            return;
        }
        const qint64 size = std::min<qint64>(m_answer.chunkSize, limit - m_sent);
        m_socket->write(m_answer.body.mid(m_sent, size));
        m_sent += size;
        // The timer is single-shot and restarted after each chunk, so chunks are spaced by
        // chunkIntervalMs.
        m_timer.start(m_answer.chunkIntervalMs);
    }

    QTcpSocket* m_socket;
    FileAnswer m_answer;
    QTimer m_timer;
    qint64 m_sent = 0;
};

} // namespace

void FakeSender::streamFile(QTcpSocket* socket, const FileAnswer& answer) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + answer.contentType +
                      "\r\nContent-Transfer-Encoding: Binary\r\nConnection: close\r\n";
    // Without a length, a reader can only find the end of the body by the connection closing.
    if (answer.withLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    socket->write(head + "\r\n");
    new Streamer(socket, answer);
}

// Returns the first three octets only, for example "127.42.7": the second octet is 1 to 254 and
// the third is 0 to 255, because bounded excludes its upper limit.
QString randomLoopbackPrefix() {
    auto* random = QRandomGenerator::global();
    return QStringLiteral("127.%1.%2").arg(random->bounded(1, 255)).arg(random->bounded(0, 256));
}

} // namespace dravnel::test
