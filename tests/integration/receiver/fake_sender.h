#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace dravnel::test {

// One request as the fake sender saw it.
struct SeenRequest {
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // names in lower case
};

// How the fake answers a file request.
struct FileAnswer {
    QByteArray body;
    bool withLength = true;
    QByteArray contentType = "application/octet-stream";
    int chunkSize = 64 * 1024;
    int chunkIntervalMs = 0; // pause between chunks, to keep a download running
    qint64 stallAfter = -1;  // stop sending (connection left open) after this many bytes
    qint64 closeAfter = -1;  // close the connection after this many bytes
};

// A small HTTP/1.1 server on one loopback address that plays a sender, or a host that is no
// sender, for the receiver's tests. Every answer closes its connection, as the real sender does.
class FakeSender : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const SeenRequest&, QTcpSocket*)>;

    explicit FakeSender(QObject* parent = nullptr);
    ~FakeSender() override;
    bool listen(const QString& address, quint16 port);
    QString address() const { return m_address; }
    quint16 port() const { return m_server.serverPort(); }

    // Answers requests for `target` with `handler`; the default for unknown targets is the
    // refusal text.
    void on(const QByteArray& target, Handler handler);
    void onText(const QByteArray& target, const QByteArray& body);
    void onFile(const QByteArray& target, const FileAnswer& answer);

    // The server information of a sender on this address with `filesCount` files.
    QByteArray information(const QString& host = QStringLiteral("alice"), int filesCount = 1,
                           const QString& type = QStringLiteral("file"),
                           const QString& os = QStringLiteral("linux")) const;
    // Serves that information on "/dravnel-server".
    void actAsSender(const QString& host = QStringLiteral("alice"), int filesCount = 1,
                     const QString& type = QStringLiteral("file"),
                     const QString& os = QStringLiteral("linux"));
    // Accepts connections but never reads or answers them.
    void neverAnswer() { m_silent = true; }
    // Writes `bytes` (anything at all) to every connection and closes it.
    void answerRaw(const QByteArray& bytes);

    // Connections accepted so far, and those of them the other side has not closed yet.
    int acceptedConnections() const { return m_accepted; }
    int openConnections() const { return m_open; }

    const QList<SeenRequest>& requests() const { return m_requests; }
    QList<QByteArray> targets() const;
    int countOf(const QByteArray& target) const;

    static void writeAnswer(QTcpSocket* socket, const QByteArray& body,
                            const QByteArray& contentType = "text/plain; charset=utf-8");
    static void streamFile(QTcpSocket* socket, const FileAnswer& answer);

Q_SIGNALS:
    void requestSeen(const dravnel::test::SeenRequest& request);

private:
    void onConnection();
    void onData(QTcpSocket* socket);

    QTcpServer m_server;
    QString m_address;
    QHash<QByteArray, Handler> m_handlers;
    QList<SeenRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    bool m_silent = false;
    int m_accepted = 0;
    int m_open = 0;
    std::optional<QByteArray> m_raw;
};

// A random 127.a.b network prefix, so parallel test runs on one machine do not meet.
QString randomLoopbackPrefix();

} // namespace dravnel::test
