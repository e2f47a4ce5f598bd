#include "services/http/http_server.h"
#include "support/raw_http_client.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <vector>

using namespace dravnel;
using namespace dravnel::http;
using dravnel::test::RawHttpClient;
using dravnel::test::RawHttpResponse;

namespace {

const QHostAddress kLoopback(QStringLiteral("127.0.0.9"));

// Another client: 127.0.0.N.
QHostAddress peer(int n) {
    // Used as a local bind address, so the server sees connections from different peers.
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

// A GET with `count` headers in all, Host included.
QByteArray requestWithHeaders(int count, const QByteArray& extra = {}) {
    QByteArray request = "GET /echo HTTP/1.1\r\nHost: h\r\n" + extra;
    // Host is the first header, and a non-empty extra counts as the second; empty "a:" lines fill
    // up the rest. For count 3 without extra, that is Host plus two "a:" lines.
    for (int i = 1 + int(!extra.isEmpty()); i < count; ++i)
        request += "a:\r\n";
    return request + "\r\n";
}

// The exact bytes the server sends for a written text body. Tests compare raw bytes, so header
// order and spelling matter.
QByteArray textAnswer(const QByteArray& body, const QByteArray& extraHeaders = {}) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

QByteArray sha256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

} // namespace

// A server whose handler answers by the request target:
//   /echo   the method, target, raw Host and the first "x-a" header, one per line
//   /defer  nothing yet: the response is kept for the test to answer
//   /file   the test file, streamed
//   /short  the test file announced as longer than it is
//   /big    the first 24 MB of the test file as one text answer
class TestHttpServer : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<HttpServer> m_server;
    // Responses to /defer, kept alive past the handler so the test can answer them later.
    std::vector<HttpResponsePtr> m_deferred;
    // Responses streaming a file, kept so tests can check isDone and isAbandoned.
    std::vector<HttpResponsePtr> m_streams;
    QTemporaryDir m_dir;
    QString m_filePath;
    QByteArray m_fileBytes;
    int m_handled = 0;
    // Largest single chunk the /up body callback received, to check the streaming chunk cap.
    qsizetype m_largestBodyPiece = 0;
    // Called for each request before it is answered.
    std::function<void(const HttpRequest&)> m_onRequest;

    quint16 port() const { return m_server->serverPort(); }
    // A view into the first 24 MB of the 48 MB file bytes, so it needs initTestCase to have run.
    QByteArrayView bigAnswer() const { return QByteArrayView(m_fileBytes).first(24 * 1024 * 1024); }

    void startServer(HttpServerLimits limits = {}) {
        // The old server is destroyed first, freeing its connections, and the per-server
        // bookkeeping starts again from zero.
        m_server.reset();
        m_deferred.clear();
        m_streams.clear();
        m_handled = 0;
        m_largestBodyPiece = 0;
        m_onRequest = nullptr;
        m_server = std::make_unique<HttpServer>(
            [this](const HttpRequest& request, const HttpResponsePtr& response) {
                handle(request, response);
            },
            limits);
        // Only /up and /refuse hand their body to the handler in pieces; bodies for other targets
        // are left to the server's own handling.
        m_server->setStreamedBodies([](const HttpRequest& head) {
            return head.target == "/up" || head.target == "/refuse";
        });
        // Port 0 lets the system choose a free port, which port() reads back.
        QVERIFY2(m_server->listen(kLoopback, 0), qPrintable(m_server->errorString()));
    }

    void handle(const HttpRequest& request, const HttpResponsePtr& response) {
        ++m_handled;
        if (m_onRequest)
            m_onRequest(request);
        if (request.target == "/refuse") {
            // Answers at once without reading the body.
            response->setStatus(403, "Forbidden");
            response->end();
            return;
        }
        if (request.target == "/up") {
            // Answers the body's length and digest once it is whole.
            auto digest = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
            auto length = std::make_shared<qint64>(0);
            // The end callback captures the response weakly so the callback stored in it does not
            // keep it alive. After abandonment the lock fails and nothing is written.
            std::weak_ptr<HttpResponse> weak = response;
            response->readBody(
                [this, digest, length](QByteArrayView chunk) {
                    m_largestBodyPiece = std::max(m_largestBodyPiece, chunk.size());
                    *length += chunk.size();
                    digest->addData(chunk);
                },
                [weak, digest, length] {
                    if (const HttpResponsePtr answer = weak.lock()) {
                        answer->write(QByteArray::number(*length) + ' ' + digest->result().toHex());
                        answer->end();
                    }
                });
            return;
        }
        if (request.target == "/big") {
            response->write(bigAnswer());
            response->end();
            return;
        }
        if (request.target == "/defer") {
            m_deferred.push_back(response);
            return;
        }
        if (request.target == "/file" || request.target == "/short") {
            auto file = std::make_shared<QFile>(m_filePath);
            // On failure QVERIFY records it and returns from handle.
            QVERIFY(file->open(QIODevice::ReadOnly));
            response->setHeader("Content-Type", "application/octet-stream");
            // /short announces 1000 bytes more than the file holds.
            const qint64 extra = request.target == "/short" ? 1000 : 0;
            response->streamFile(file, file->size() + extra);
            m_streams.push_back(response);
            return;
        }
        // The echo body: method and target, the raw Host or "(none)", then the first X-A value or
        // "(none)".
        QByteArray body = request.method + ' ' + request.target + '\n' +
                          request.host().value_or("(none)") + '\n' +
                          request.header("X-A").value_or("(none)") + '\n';
        response->write(body);
        response->end();
    }

    // A well-formed request on a new connection is answered.
    void verifyStillAnswering(const QHostAddress& from = {}) {
        RawHttpClient client;
        // A 5000 ms connect timeout, bound to from when one is given.
        QVERIFY(client.connectTo(kLoopback, port(), 5000, from));
        verifyAnswers(client);
    }

    static void verifyAnswers(RawHttpClient& client) {
        client.get("/echo", "h");
        const auto answer = client.readResponse();
        QVERIFY(answer);
        QCOMPARE(answer->body, QByteArray("GET /echo\nh\n(none)\n"));
    }

    // A connection from `from` that the server has taken in (or turned away).
    std::unique_ptr<RawHttpClient> connectFrom(const QHostAddress& from) {
        auto client = std::make_unique<RawHttpClient>();
        // The count is taken before connecting, so a rise shows this client was taken in.
        const int before = m_server->connectionCount(from);
        if (!client->connectTo(kLoopback, port(), 5000, from))
            return nullptr;
        // Taken in, or closed at once.
        if (!QTest::qWaitFor([&] {
                return m_server->connectionCount(from) > before ||
                       client->socket().state() != QAbstractSocket::ConnectedState;
            }))
            return nullptr;
        // The caller gets the client whether it was accepted or closed at once; nullptr means
        // neither happened before qWaitFor gave up.
        return client;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_filePath = m_dir.filePath(QStringLiteral("data.bin"));
        // Larger than what loopback socket buffers can hold, so back-pressure shows.
        m_fileBytes.resize(48 * 1024 * 1024);
        // The fixed seed makes the file's contents the same on every run. fillRange takes a count
        // of 32-bit words, hence the size divided by 4.
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(m_fileBytes.data()), m_fileBytes.size() / 4);
        QFile file(m_filePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(m_fileBytes), m_fileBytes.size());
    }

    // Every test function starts with a server using default limits.
    void init() { startServer(); }
    void cleanup() { m_server.reset(); }

    void textAnswerHasExactBytes() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.get("/echo", "127.0.0.9:4040");
        const auto answer = client.readResponse();
        QVERIFY(answer);
        // Shows the raw Host is echoed exactly and the answer has no extra headers.
        QCOMPARE(answer->raw, textAnswer("GET /echo\n127.0.0.9:4040\n(none)\n"));
    }

    void targetAndHostAreKeptRaw_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("body");
        // The target is kept undecoded and the Host keeps its case. Absolute targets pass as they
        // are, and a missing Host gives "(none)". The first of repeated headers wins, whatever
        // their case, and values are trimmed of spaces and tabs. Bodies on a POST are consumed and
        // not echoed.
        QTest::newRow("dot segments and escapes")
            << QByteArray(
                   "GET /a/../b/%2e%2E/c?q=%20x&y HTTP/1.1\r\nHost: Example.COM:4040\r\n\r\n")
            << QByteArray("GET /a/../b/%2e%2E/c?q=%20x&y\nExample.COM:4040\n(none)\n");
        QTest::newRow("absolute target")
            << QByteArray("GET http://other/echo HTTP/1.1\r\nHost: h\r\n\r\n")
            << QByteArray("GET http://other/echo\nh\n(none)\n");
        QTest::newRow("no host") << QByteArray("GET /x HTTP/1.1\r\n\r\n")
                                 << QByteArray("GET /x\n(none)\n(none)\n");
        QTest::newRow("first of repeated headers, any case")
            << QByteArray("POST /x HTTP/1.1\r\nhOsT: first\r\nHost: second\r\nx-a: one\r\n"
                          "X-A: two\r\nContent-Length: 0\r\n\r\n")
            << QByteArray("POST /x\nfirst\none\n");
        QTest::newRow("blanks around a value")
            << QByteArray("GET /x HTTP/1.1\r\nHost:   spaced  \t\r\nX-A:\r\n\r\n")
            << QByteArray("GET /x\nspaced\n\n");
        QTest::newRow("small body on a POST is dropped")
            << QByteArray("POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello")
            << QByteArray("POST /x\nh\n(none)\n");
        QTest::newRow("chunked body on a POST")
            << QByteArray("POST /x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5\r\nhello\r\n0\r\n\r\n")
            << QByteArray("POST /x\nh\n(none)\n");
    }

    void targetAndHostAreKeptRaw() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, body);
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send(request);
        const auto answer = client.readResponse();
        QVERIFY(answer);
        QCOMPARE(answer->body, body);
    }

    void keepAliveAnswersPipelinedRequestsInOrder() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        // Three requests in one send must come back as three answers in request order.
        client.send("GET /1 HTTP/1.1\r\nHost: h\r\n\r\nGET /2 HTTP/1.1\r\nHost: h\r\n\r\n"
                    "GET /3 HTTP/1.1\r\nHost: h\r\n\r\n");
        for (const char* target : {"/1", "/2", "/3"}) {
            const auto answer = client.readResponse();
            QVERIFY(answer);
            QCOMPARE(answer->body, "GET " + QByteArray(target) + "\nh\n(none)\n");
            // Answers on a kept-alive connection carry no Connection header.
            QVERIFY(!answer->header("connection"));
        }
        // The connection stays open, and nothing but the next answer comes on it.
        client.send("GET /4 HTTP/1.1\r\nHost: h\r\n\r\n");
        const auto fourth = client.readResponse();
        QVERIFY(fourth);
        QCOMPARE(fourth->body, QByteArray("GET /4\nh\n(none)\n"));
        // Nothing beyond the fourth answer has arrived.
        QVERIFY(client.pending().isEmpty());
    }

    void connectionCloseIsHonoured_data() {
        QTest::addColumn<QByteArray>("request");
        // An explicit close, HTTP/1.0 without keep-alive, and an upgrade request each get
        // "Connection: close" and then the connection ends.
        QTest::newRow("asked by header")
            << QByteArray("GET /x HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
        QTest::newRow("HTTP/1.0") << QByteArray("GET /x HTTP/1.0\r\nHost: h\r\n\r\n");
        QTest::newRow("upgrade") << QByteArray(
            "GET /x HTTP/1.1\r\nHost: h\r\nConnection: Upgrade\r\nUpgrade: h2c\r\n\r\n");
    }

    void connectionCloseIsHonoured() {
        QFETCH(QByteArray, request);
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send(request);
        const auto answer = client.readResponse();
        QVERIFY(answer);
        QCOMPARE(answer->header("Connection"), QByteArray("close"));
        QVERIFY(client.waitForClosed());
    }

    void requestsPerConnectionAreLimited() {
        HttpServerLimits limits;
        limits.maxRequestsPerConnection = 3;
        startServer(limits);
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        // Four requests against a limit of 3: the third answer (i == 2) carries Connection, and
        // the fourth is never handled.
        for (int i = 0; i < 4; ++i)
            client.get("/x", "h");
        for (int i = 0; i < 3; ++i) {
            const auto answer = client.readResponse();
            QVERIFY(answer);
            QCOMPARE(answer->header("Connection").has_value(), i == 2);
        }
        QVERIFY(client.waitForClosed());
        QCOMPARE(client.pending(), QByteArray());
        QCOMPARE(m_handled, 3);
    }

    void clientThatStopsSendingStillGetsItsAnswer() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send("GET /echo HTTP/1.1\r\nHost: h\r\n\r\n");
        // Half-close underneath Qt, and read the answer the same way.
        const int descriptor = int(client.socket().socketDescriptor());
        ::shutdown(descriptor, SHUT_WR);
        QByteArray received;
        bool ended = false;
        QVERIFY(QTest::qWaitFor([&] {
            char buffer[4096];
            // Non-blocking recv polled in the wait. A result of 0 means the server closed after
            // answering; -1 (no data yet) keeps waiting.
            const auto got = ::recv(descriptor, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0)
                received.append(buffer, got);
            ended = got == 0;
            return ended;
        }));
        QCOMPARE(received, textAnswer("GET /echo\nh\n(none)\n"));
    }

    void headAnswerHasNoBody() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send("HEAD /x HTTP/1.1\r\nHost: h\r\n\r\nGET /y HTTP/1.1\r\nHost: h\r\n\r\n");
        QVERIFY(QTest::qWaitFor([&] {
            client.readAvailable();
            return client.pending().contains("GET /y");
        }));
        // The HEAD answer has the headers the GET-style answer would have, with Content-Length 17
        // for "HEAD /x\nh\n(none)\n", but no body. The next answer follows right after its head.
        QCOMPARE(client.pending(), textAnswer("").replace("Length: 0", "Length: 17") +
                                       textAnswer("GET /y\nh\n(none)\n"));
    }

    void largeAvatarHeaderIsAccepted() {
        // An avatar header as receivers send it: "[137, 80, 78, ...]", about 600 KB.
        QByteArray avatar = "[";
        while (avatar.size() < 600 * 1024)
            avatar += QByteArray::number(QRandomGenerator::global()->bounded(256)) + ", ";
        avatar += "0]";
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.get("/echo", "h", {"avatar: " + avatar, "X-A: after"});
        const auto answer = client.readResponse();
        QVERIFY(answer);
        QCOMPARE(answer->body, QByteArray("GET /echo\nh\nafter\n"));
    }

    void malformedRequestsCloseTheConnection_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Fixed seed 3, filling 1024 words of 4 bytes, which covers all 4096 bytes.
        QByteArray garbage(4096, Qt::Uninitialized);
        QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(garbage.data()), 1024);
        QTest::newRow("garbage") << garbage;
        // Oversized lines and header floods must be cut off. So must a GET with a body, a body
        // over the size limit, both length kinds at once, a bare CR in a value, a NUL, an unknown
        // version or a response line.
        QTest::newRow("10 MB header line")
            << "GET /x HTTP/1.1\r\nHost: h\r\nX-Long: " + QByteArray(10 * 1024 * 1024, 'a');
        QTest::newRow("10 MB of header lines")
            << "GET /x HTTP/1.1\r\n" + QByteArray("X-A: b\r\n").repeated(10 * 1024 * 1024 / 8);
        QTest::newRow("a million tiny headers")
            << "GET /x HTTP/1.1\r\n" + QByteArray("a:\r\n").repeated(1000 * 1000);
        QTest::newRow("endless blanks in a value")
            << "GET /x HTTP/1.1\r\nX-A:" + QByteArray(8 * 1024 * 1024, ' ');
        QTest::newRow("endless blank lines") << QByteArray(8 * 1024 * 1024, '\n');
        QTest::newRow("request line without a target")
            << QByteArray("GET HTTP/1.1\r\nHost: h\r\n\r\n");
        QTest::newRow("body on a GET")
            << QByteArray("GET /x HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello");
        QTest::newRow("chunked body on a GET")
            << QByteArray("GET /x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5\r\nhello\r\n0\r\n\r\n");
        QTest::newRow("too large a body")
            << QByteArray("POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 100000000\r\n\r\n");
        QTest::newRow("both lengths")
            << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: "
                          "chunked\r\n\r\n0\r\n\r\n");
        QTest::newRow("line break in a value")
            << QByteArray("GET /x HTTP/1.1\r\nX-A: a\rb\r\n\r\n");
        QTest::newRow("NUL in the target") << QByteArray("GET /x\0y HTTP/1.1\r\n\r\n", 21);
        QTest::newRow("unknown version") << QByteArray("GET /x HTTP/9.7\r\n\r\n");
        QTest::newRow("a response instead of a request")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    }

    void malformedRequestsCloseTheConnection() {
        QFETCH(QByteArray, bytes);
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send(bytes);
        // A longer wait, since the multi-megabyte rows take time to send.
        QVERIFY(client.waitForClosed(30000));
        // None of these reaches the handler, and afterwards the server still answers a normal
        // request.
        QCOMPARE(m_handled, 0);
        verifyStillAnswering();
    }

    void stalledRequestTimesOut() {
        HttpServerLimits limits;
        limits.idleTimeoutMs = 300;
        startServer(limits);
        RawHttpClient stalled;
        QVERIFY(stalled.connectTo(kLoopback, port()));
        // A head left incomplete. The silent client sends nothing; both are closed after 300 ms
        // idle, while the request between them is still served.
        stalled.send("GET /x HTTP/1.1\r\nHost: h\r\nX-A: half");
        RawHttpClient silent;
        QVERIFY(silent.connectTo(kLoopback, port()));
        verifyStillAnswering();
        QVERIFY(stalled.waitForClosed());
        QVERIFY(silent.waitForClosed());
        QCOMPARE(m_server->connectionCount(), 0);
    }

    void pendingDecisionDoesNotTimeOut() {
        HttpServerLimits limits;
        limits.idleTimeoutMs = 200;
        limits.headDeadlineMs = 200;
        startServer(limits);
        RawHttpClient waiting;
        QVERIFY(waiting.connectTo(kLoopback, port()));
        waiting.get("/defer", "h");
        // Waits until the handler holds the deferred response.
        QVERIFY(QTest::qWaitFor([&] { return m_deferred.size() == 1; }));
        // A connection opened after the request falls idle and is closed: the waiting one would
        // have timed out by now.
        RawHttpClient idle;
        QVERIFY(idle.connectTo(kLoopback, port()));
        QVERIFY(idle.waitForClosed());
        QVERIFY(waiting.isQuiet());
        m_deferred[0]->write("decided");
        m_deferred[0]->end();
        const auto answer = waiting.readResponse();
        QVERIFY(answer);
        QCOMPARE(answer->body, QByteArray("decided"));
        // Idle again: now it times out.
        QVERIFY(waiting.waitForClosed());
    }

    // A head that trickles in byte by byte is cut off at its deadline, however lively it is.
    void headDeadlineIsNotResetByBytes() {
        HttpServerLimits limits;
        // A byte-by-byte trickle every 20 ms keeps the connection active, yet it is cut off after
        // 300 ms and never handled.
        limits.headDeadlineMs = 300;
        startServer(limits);
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send("GET /x HTTP/1.1\r\n");
        QTimer trickle;
        connect(&trickle, &QTimer::timeout, [&] {
            if (client.socket().state() == QAbstractSocket::ConnectedState)
                client.send("X-A: b\r\n");
        });
        trickle.start(20);
        QVERIFY(client.waitForClosed());
        QCOMPARE(m_handled, 0);
    }

    void silentConnectionMeetsTheHeadDeadline() {
        HttpServerLimits limits;
        // A connection that sends nothing is closed by the head deadline, and the server keeps
        // answering others.
        limits.headDeadlineMs = 200;
        startServer(limits);
        RawHttpClient silent;
        QVERIFY(silent.connectTo(kLoopback, port()));
        QVERIFY(silent.waitForClosed());
        verifyStillAnswering();
    }

    void headerCountIsLimited_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("answered");
        // The default header count limit; the rows sit just at and just past it.
        const int limit = HttpServerLimits{}.maxHeaderCount;
        QByteArray avatar = "avatar: [";
        while (avatar.size() < 600 * 1024)
            avatar += "137, 80, 78, ";
        avatar += "0]\r\n";
        QTest::newRow("a browser's request")
            << QByteArray("GET /echo HTTP/1.1\r\nHost: h\r\nConnection: keep-alive\r\n"
                          "Cache-Control: max-age=0\r\nUpgrade-Insecure-Requests: 1\r\n"
                          "User-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0\r\n"
                          "Accept: text/html,application/xhtml+xml,*/*;q=0.8\r\n"
                          "Accept-Encoding: gzip, deflate\r\nAccept-Language: en-GB,en;q=0.9\r\n"
                          "Cookie: a=1; b=2\r\nSec-Fetch-Site: none\r\nSec-Fetch-Mode: navigate\r\n"
                          "Sec-Fetch-User: ?1\r\nSec-Fetch-Dest: document\r\nDNT: 1\r\n\r\n")
            << true;
        // Exactly the limit, with one header about 600 KB long, so the default byte limit admits
        // such a head.
        QTest::newRow("the limit, with an avatar") << requestWithHeaders(limit, avatar) << true;
        QTest::newRow("one past the limit") << requestWithHeaders(limit + 1) << false;
        QTest::newRow("a hundred thousand tiny headers") << requestWithHeaders(100 * 1000) << false;
    }

    void headerCountIsLimited() {
        QFETCH(QByteArray, request);
        QFETCH(bool, answered);
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send(request);
        if (answered) {
            const auto answer = client.readResponse();
            QVERIFY(answer);
            QVERIFY(answer->body.startsWith("GET /echo\n"));
        } else {
            QVERIFY(client.waitForClosed());
            QCOMPARE(m_handled, 0);
        }
    }

    // Each header costs more than its bytes: a head of many tiny ones reaches the byte limit
    // long before its raw size does.
    void headerOverheadCountsTowardTheHeadLimit_data() {
        QTest::addColumn<int>("headers");
        QTest::addColumn<bool>("answered");
        QTest::newRow("a few") << 100 << true;
        // 1000 headers of "a:" are about 4 KB raw, far under 64 KB, yet refused. Each must
        // therefore count for over 65 bytes, while 100 stay below the limit.
        QTest::newRow("many tiny ones") << 1000 << false;
    }

    void headerOverheadCountsTowardTheHeadLimit() {
        QFETCH(int, headers);
        QFETCH(bool, answered);
        HttpServerLimits limits;
        // The count limit is raised out of reach so only the byte limit can act.
        limits.maxHeaderCount = 1000 * 1000;
        limits.maxHeaderBytes = 64 * 1024;
        startServer(limits);
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send(requestWithHeaders(headers));
        if (answered)
            QVERIFY(client.readResponse());
        else
            QVERIFY(client.waitForClosed());
        QCOMPARE(m_handled, answered ? 1 : 0);
    }

    // A client that pipelines requests and leaves the answers unread: the next request waits
    // until it has taken nearly all of the one before.
    void unreadAnswersHoldBackPipelinedRequests() {
        RawHttpClient client;
        // A fixed, small receive buffer, so what the system holds in between stays small.
        QVERIFY(client.socket().bind(peer(3)));
        const int small = 64 * 1024;
        QCOMPARE(::setsockopt(int(client.socket().socketDescriptor()), SOL_SOCKET, SO_RCVBUF,
                              &small, sizeof small),
                 0);
        // Qt's own buffer is capped too, so it does not pull the kernel's data into memory.
        client.socket().setReadBufferSize(small);
        QVERIFY(client.connectTo(kLoopback, port()));
        qsizetype receivedBeforeNext = -1;
        // When /echo reaches the handler, this records how much of the big answer the client
        // already holds.
        m_onRequest = [&](const HttpRequest& request) {
            if (request.target == "/echo")
                receivedBeforeNext = client.pending().size() + client.socket().bytesAvailable();
        };
        client.send("GET /big HTTP/1.1\r\nHost: h\r\n\r\nGET /echo HTTP/1.1\r\nHost: h\r\n\r\n");
        QVERIFY(QTest::qWaitFor([&] { return m_handled >= 1; }));
        // Size 0 removes Qt's cap, so the client now takes everything.
        client.socket().setReadBufferSize(0);
        const QByteArray echo = textAnswer("GET /echo\nh\n(none)\n");
        const QByteArray big = textAnswer(bigAnswer().toByteArray());
        QVERIFY(QTest::qWaitFor(
            [&] {
                client.readAvailable();
                return client.pending().size() >= big.size() + echo.size();
            },
            60000));
        QVERIFY(client.pending() == big + echo);
        // At most what the system's buffers hold (a few MB) may still have been on its way.
        QVERIFY2(receivedBeforeNext > big.size() - 8 * 1024 * 1024,
                 qPrintable(QString::number(receivedBeforeNext)));
    }

    void manyConnectionsAtOnce() {
        // From twenty addresses, each within its own limit.
        std::vector<std::unique_ptr<RawHttpClient>> clients;
        // 500 clients over 20 addresses, 25 from each.
        for (int i = 0; i < 500; ++i) {
            clients.push_back(std::make_unique<RawHttpClient>());
            QVERIFY(clients.back()->socket().bind(peer(10 + i % 20)));
            clients.back()->socket().connectToHost(kLoopback, port());
        }
        QVERIFY(QTest::qWaitFor([&] {
            return std::all_of(clients.begin(), clients.end(), [](const auto& client) {
                return client->socket().state() == QAbstractSocket::ConnectedState;
            });
        }));
        // Some send half a request, some nothing at all.
        for (std::size_t i = 0; i < clients.size(); i += 2)
            clients[i]->send("GET /x HTTP/1.1\r\nHo");
        verifyStillAnswering();
        // Every one of the 500 connections is held, idle or half-sent ones included.
        QVERIFY(QTest::qWaitFor([&] { return m_server->connectionCount() >= 500; }));
        clients.clear();
        // Once the clients are destroyed, the server lets go of every connection.
        QVERIFY(QTest::qWaitFor([&] { return m_server->connectionCount() == 0; }));
        verifyStillAnswering();
    }

    void connectionsPerAddressAreLimited() {
        HttpServerLimits limits;
        limits.maxConnectionsPerAddress = 2;
        startServer(limits);
        auto first = connectFrom(peer(3));
        auto second = connectFrom(peer(3));
        QVERIFY(first && second);
        QCOMPARE(m_server->connectionCount(peer(3)), 2);
        auto third = connectFrom(peer(3));
        QVERIFY(third);
        QVERIFY(third->waitForClosed());
        // Others are not held back by that address, and it may connect again once one is gone.
        verifyStillAnswering(peer(4));
        verifyAnswers(*second);
        first->socket().abort();
        // Aborting one lowers that address's count to 1, which makes room for it again.
        QVERIFY(QTest::qWaitFor([&] { return m_server->connectionCount(peer(3)) == 1; }));
        verifyStillAnswering(peer(3));
    }

    // The server holds three connections, opened in the order given: "N" an idle one from
    // 127.0.0.N, "Nd" one waiting for a deferred answer, "Ns" one streaming a file its client
    // does not take, "Nc" one closing after a last answer its client does not take. Then a
    // newcomer arrives.
    void fullServerMakesRoomFairly_data() {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<int>("newcomer");
        QTest::addColumn<int>("displaced"); // index into held; -1: the newcomer is turned away
        // The rows show the rule. Room is made only from the address holding the most connections,
        // and only if it holds more than the newcomer's address. Its oldest idle connection is
        // closed; a closing one whose answer is unread counts as idle, while deferred and
        // streaming ones are kept. Otherwise the newcomer is turned away.
        QTest::newRow("oldest idle of the largest holder") << QStringList{"3", "3", "4"} << 5 << 0;
        QTest::newRow("the largest holder, not the oldest overall")
            << QStringList{"4", "3", "3"} << 5 << 1;
        QTest::newRow("a waiting answer is kept") << QStringList{"3d", "3", "4"} << 5 << 1;
        QTest::newRow("a download is kept") << QStringList{"3s", "3", "4"} << 5 << 1;
        QTest::newRow("a closing one with its answer unread gives way")
            << QStringList{"3c", "3", "4"} << 5 << 0;
        QTest::newRow("nothing idle") << QStringList{"3d", "3d", "4s"} << 5 << -1;
        QTest::newRow("no one holds more than the newcomer")
            << QStringList{"3", "4", "5"} << 5 << -1;
        QTest::newRow("the newcomer is of the largest holder")
            << QStringList{"3", "3", "4"} << 3 << -1;
    }

    void fullServerMakesRoomFairly() {
        QFETCH(QStringList, held);
        QFETCH(int, newcomer);
        QFETCH(int, displaced);
        HttpServerLimits limits;
        limits.maxConnections = 3;
        startServer(limits);
        std::vector<std::unique_ptr<RawHttpClient>> clients;
        for (const QString& connection : held) {
            // The first character gives the address; a suffix chooses what the connection is busy
            // with.
            auto client = connectFrom(peer(connection.left(1).toInt()));
            QVERIFY(client && client->socket().state() == QAbstractSocket::ConnectedState);
            if (connection.size() > 1) {
                const int handled = m_handled;
                // A small read buffer keeps the client from taking the /file or /big answer, so
                // the connection stays busy.
                client->socket().setReadBufferSize(64 * 1024);
                if (connection.endsWith('c'))
                    client->send("GET /big HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
                else
                    client->get(connection.endsWith('d') ? "/defer" : "/file", "h");
                // Waits until the handler has the request, so the connection's state is settled
                // before the next one opens.
                QVERIFY(QTest::qWaitFor([&] { return m_handled == handled + 1; }));
            }
            clients.push_back(std::move(client));
        }
        QCOMPARE(m_server->connectionCount(), 3);

        auto late = connectFrom(peer(newcomer));
        QVERIFY(late);
        if (displaced < 0) {
            QVERIFY(late->waitForClosed());
        } else {
            QVERIFY(clients[displaced]->waitForClosed());
            verifyAnswers(*late);
        }
        // Everyone else keeps their connection.
        for (int i = 0; i < held.size(); ++i) {
            if (i == displaced)
                continue;
            QCOMPARE(clients[i]->socket().state(), QAbstractSocket::ConnectedState);
            // Idle connections that stayed must still be answered.
            if (held[i].size() == 1)
                verifyAnswers(*clients[i]);
        }
        // Making room never abandoned a deferred answer or a stream.
        for (const auto& response : m_deferred)
            QVERIFY(!response->isAbandoned());
        for (const auto& response : m_streams)
            QVERIFY(!response->isAbandoned());
    }

    void deferredAnswersDoNotBlockOthers() {
        RawHttpClient first, second;
        QVERIFY(first.connectTo(kLoopback, port()));
        QVERIFY(second.connectTo(kLoopback, port()));
        first.get("/defer", "h");
        second.get("/defer", "h");
        QVERIFY(QTest::qWaitFor([&] { return m_deferred.size() == 2; }));
        verifyStillAnswering();
        // Answered in the other order: each goes to its own client.
        m_deferred[1]->write("second");
        m_deferred[1]->end();
        m_deferred[0]->write("first");
        m_deferred[0]->end();
        const auto one = first.readResponse();
        const auto two = second.readResponse();
        QVERIFY(one && two);
        QCOMPARE(one->body, QByteArray("first"));
        QCOMPARE(two->body, QByteArray("second"));
    }

    void deferredAnswerOfAVanishedClientIsDropped() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.get("/defer", "h");
        QVERIFY(QTest::qWaitFor([&] { return m_deferred.size() == 1; }));
        const HttpResponsePtr response = m_deferred[0];
        // abandoned fires once when the client goes away. Later setHeader, write and end are
        // ignored and do not fire it again.
        QSignalSpy abandoned(response.get(), &HttpResponse::abandoned);
        client.socket().abort();
        QVERIFY(abandoned.wait());
        QVERIFY(response->isAbandoned());
        QVERIFY(QTest::qWaitFor([&] { return m_server->connectionCount() == 0; }));
        // A late answer goes nowhere and harms nothing.
        response->setHeader("X", "y");
        response->write("late");
        response->end();
        QCOMPARE(abandoned.count(), 1);
        verifyStillAnswering();
    }

    void headerValuesCannotSplitTheAnswer() {
        // A handler of its own, setting a header value that holds CR and LF.
        m_server = std::make_unique<HttpServer>([](const HttpRequest&, const HttpResponsePtr& r) {
            r->setHeader("Content-disposition", "attachment; filename=a\r\nX-Evil: 1\r\n\r\nb");
            r->end();
        });
        QVERIFY(m_server->listen(kLoopback, 0));
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.get("/", "h");
        const auto answer = client.readResponse();
        QVERIFY(answer);
        // Each CR and LF becomes a space: "a\r\n" gives two spaces after a, and "\r\n\r\n" gives
        // four before b. So the embedded header stays inside the value.
        QCOMPARE(answer->header("Content-disposition"),
                 QByteArray("attachment; filename=a  X-Evil: 1    b"));
        QVERIFY(!answer->header("X-Evil"));
    }

    void fileIsStreamedWithBackPressure() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        // A 64 KB read buffer, and nothing read, so the download stalls against back-pressure.
        client.socket().setReadBufferSize(64 * 1024);
        client.get("/file", "h");
        QVERIFY(QTest::qWaitFor([&] { return m_handled == 1; }));
        // Another client is served meanwhile; by the time it has its answer the server has
        // had every chance to hand over the file, but the client takes nothing, so it must not
        // have.
        RawHttpClient other;
        QVERIFY(other.connectTo(kLoopback, port()));
        other.get("/echo", "h");
        QVERIFY(other.readResponse());
        QCOMPARE(m_streams.size(), std::size_t(1));
        // The stream is not done, so the server did not push the whole 48 MB into memory or
        // buffers.
        QVERIFY(!m_streams[0]->isDone());

        client.socket().setReadBufferSize(0);
        const auto answer = client.readResponse(60000);
        QVERIFY(answer);
        // The file answer carries exactly Content-Type and Content-Length.
        QCOMPARE(answer->headers.size(), 2);
        QCOMPARE(answer->header("Content-Type"), QByteArray("application/octet-stream"));
        QCOMPARE(answer->header("Content-Length"), QByteArray::number(m_fileBytes.size()));
        QCOMPARE(sha256(answer->body), sha256(m_fileBytes));
        QVERIFY(m_streams[0]->isDone() && !m_streams[0]->isAbandoned());
        // Keep-alive after a file too.
        client.get("/echo", "h");
        QVERIFY(client.readResponse());
    }

    void sameFileBySeveralReceiversAtOnce() {
        std::vector<std::unique_ptr<RawHttpClient>> clients;
        // Four downloads of the same file at once; each must receive every byte.
        for (int i = 0; i < 4; ++i) {
            clients.push_back(std::make_unique<RawHttpClient>());
            QVERIFY(clients.back()->connectTo(kLoopback, port()));
            clients.back()->get("/file", "h");
        }
        for (auto& client : clients) {
            const auto answer = client->readResponse(60000);
            QVERIFY(answer);
            QCOMPARE(sha256(answer->body), sha256(m_fileBytes));
        }
    }

    void receiverVanishingMidDownload() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.get("/file", "h");
        // Aborts once over 1 MB has arrived; the server must drop the connection and keep serving.
        QVERIFY(QTest::qWaitFor([&] {
            client.readAvailable();
            return client.pending().size() > 1024 * 1024;
        }));
        client.socket().abort();
        QVERIFY(QTest::qWaitFor([&] { return m_server->connectionCount() == 0; }));
        verifyStillAnswering();
    }

    void fileShorterThanAnnouncedEndsTheConnection() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.get("/short", "h");
        // The file ends 1000 bytes short of the announced length, so the server closes after its
        // real bytes. The bytes after the head then equal the file size exactly.
        QVERIFY(client.waitForClosed(60000));
        const QByteArray& got = client.pending();
        const qsizetype headEnd = got.indexOf("\r\n\r\n");
        QVERIFY(headEnd > 0);
        QCOMPARE(got.size() - headEnd - 4, m_fileBytes.size());
        verifyStillAnswering();
    }

    void closeLetsAnswersUnderWayFinish() {
        RawHttpClient idle, waiting;
        QVERIFY(idle.connectTo(kLoopback, port()));
        QVERIFY(waiting.connectTo(kLoopback, port()));
        waiting.get("/defer", "h");
        QVERIFY(QTest::qWaitFor([&] { return m_deferred.size() == 1; }));
        // close stops listening and closes idle connections, while the deferred answer may still
        // be sent.
        m_server->close();
        QVERIFY(!m_server->isListening());
        QVERIFY(idle.waitForClosed());
        RawHttpClient late;
        // connectToHost directly, as connectTo would expect success; the attempt must end
        // unconnected.
        late.socket().connectToHost(kLoopback, port());
        QVERIFY(QTest::qWaitFor(
            [&] { return late.socket().state() == QAbstractSocket::UnconnectedState; }));
        m_deferred[0]->write("still");
        m_deferred[0]->end();
        const auto answer = waiting.readResponse();
        QVERIFY(answer);
        QCOMPARE(answer->body, QByteArray("still"));
        // The late answer is marked close, and the connection ends after it.
        QCOMPARE(answer->header("Connection"), QByteArray("close"));
        QVERIFY(waiting.waitForClosed());
    }

    void deletingTheServerAbandonsPendingAnswers() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.get("/defer", "h");
        QVERIFY(QTest::qWaitFor([&] { return m_deferred.size() == 1; }));
        QSignalSpy abandoned(m_deferred[0].get(), &HttpResponse::abandoned);
        m_server.reset();
        // Destroying the server fires abandoned at once, before any event loop turn; a later end
        // does nothing.
        QCOMPARE(abandoned.count(), 1);
        m_deferred[0]->end();
        QVERIFY(client.waitForClosed());
    }

    // A streamed body far over the cap reaches the handler whole, in bounded pieces, and the
    // request after it on the same connection is answered in turn.
    void streamedBodyArrivesWhole() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        const QByteArray body = m_fileBytes.left(20 * 1024 * 1024);
        client.send("POST /up HTTP/1.1\r\nHost: h\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n");
        // The body and a pipelined /echo go out back to back; the digest answer must come before
        // the echo.
        client.send(body);
        client.get("/echo", "h");
        const auto answer = client.readResponse(30000);
        QVERIFY(answer);
        QCOMPARE(answer->body,
                 QByteArray::number(body.size()) + ' ' +
                     QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
        // No chunk handed to the callback exceeded the default chunk cap.
        QVERIFY(m_largestBodyPiece <= HttpServerLimits{}.streamChunkBytes);
        verifyAnswers(client);
    }

    // A client that asks first is told to go on only once the handler takes the body.
    void streamedBodyAnswersExpectContinue() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send("POST /up HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\n"
                    "Content-Length: 5\r\n\r\n");
        QVERIFY(QTest::qWaitFor([&] {
            client.readAvailable();
            return client.pending().contains("\r\n\r\n");
        }));
        // Only the interim 100 Continue arrives before the body is sent. The buffer is cleared so
        // readResponse finds the final answer.
        QCOMPARE(client.pending(), QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
        client.pending().clear();
        client.send("hello");
        const auto answer = client.readResponse();
        QVERIFY(answer && answer->body.startsWith("5 "));
    }

    // Refused on the head: not a byte of the body is taken, and the connection closes after the
    // answer, since where the next request would begin is unknown.
    void streamedBodyRefusedOnTheHead() {
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send("POST /refuse HTTP/1.1\r\nHost: h\r\nContent-Length: 100000000\r\n\r\n");
        const auto answer = client.readResponse();
        QVERIFY(answer && answer->statusLine == "HTTP/1.1 403 Forbidden");
        QCOMPARE(answer->header("Connection"), QByteArray("close"));
        QVERIFY(client.waitForClosed());
        // No body byte ever reached the callback.
        QCOMPARE(m_largestBodyPiece, 0);
    }

    // A client that stops in the middle of a body is given up after the idle time.
    void stalledBodyTimesOut() {
        HttpServerLimits limits;
        limits.idleTimeoutMs = 300;
        startServer(limits);
        RawHttpClient client;
        QVERIFY(client.connectTo(kLoopback, port()));
        client.send("POST /up HTTP/1.1\r\nHost: h\r\nContent-Length: 1000\r\n\r\nabc");
        QVERIFY(client.waitForClosed());
        // The 3 bytes sent arrived as one piece before the idle close.
        QCOMPARE(m_largestBodyPiece, 3);
    }
};

QTEST_GUILESS_MAIN(TestHttpServer)
#include "test_http_server.moc"
