// The client side of HTTP: reading answers (whatever way their bytes are cut), and exchanges
// over kept connections against a scripted server on loopback.

#include "services/http/http_response_parser.h"
#include "services/http/peer_exchange.h"
#include "services/http/peer_network.h"
#include "services/http/peer_request.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <memory>

using dravnel::PeerExchange;
using dravnel::PeerNetwork;
using dravnel::PeerRequest;
using dravnel::http::HttpResponseParser;
using dravnel::http::ResponseHead;
using Result = HttpResponseParser::Result;

namespace {

// Upper bound for every wait on the event loop. A test that goes past it gets "timed out" from
// fetch or fails its QTRY check, rather than hanging.
constexpr int kWaitMs = 10000;

// What reading one answer from `bytes` gave, fed in pieces of `step` bytes.
struct Read {
    // The result starts as NeedMore, so the loop in readAnswer keeps feeding until the parser
    // reports Complete or Error.
    Result result = Result::NeedMore;
    int status = 0;
    QByteArray body;
    qsizetype left = 0; // bytes after the answer, not consumed
    bool keepAlive = false;
};

// Feeds `bytes` to a fresh parser in slices of at most `step` bytes, and advances only by what the
// parser reports as consumed. With step 7 the slices start at 0, 7, 14 and so on, as long as each
// piece is consumed whole. atClose then calls finish as if the peer had closed, and headRequest
// marks the answer as belonging to a HEAD request.
Read readAnswer(const QByteArray& bytes, qsizetype step, bool atClose = false,
                bool headRequest = false) {
    // The "head beyond the limit" row in badAnswersAreRefused depends on a head of more than 2000
    // bytes being refused by a parser built with 1024.
    HttpResponseParser parser(1024);
    Read read;
    // The head handler records the status and the body handler appends each piece. Both return
    // true so the parser goes on.
    parser.expect({[&](const ResponseHead& head) {
                       read.status = head.status;
                       return true;
                   },
                   [&](QByteArrayView piece) {
                       read.body.append(piece);
                       return true;
                   }},
                  headRequest);
    qsizetype at = 0;
    while (at < bytes.size() && read.result == Result::NeedMore) {
        const QByteArrayView piece =
            QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at));
        qsizetype consumed = 0;
        // feed reports through `consumed` how many bytes of the piece it used. Only those advance
        // `at`, so any bytes it left are offered again at the start of the next slice.
        read.result = parser.feed(piece, consumed);
        at += consumed;
        // Once the answer is complete, whatever follows it is counted in `left` and never read, so
        // a following answer on the same bytes stays untouched.
        if (read.result == Result::Complete)
            read.left = bytes.size() - at;
    }
    // Answers that end with the close, such as the "to the close" row, complete only through
    // finish(). Without atClose they would stay NeedMore.
    if (read.result == Result::NeedMore && atClose)
        read.result = parser.finish();
    read.keepAlive = parser.keepAlive();
    return read;
}

// A server that answers each request head with what `answer` writes; it sees every request.
class ScriptedServer : public QObject {
public:
    using Answer = std::function<void(QTcpSocket* socket, const QByteArray& head, int number)>;

    // Port 0 lets the system pick a free loopback port. If listening fails, QVERIFY only returns
    // from this constructor and records the failure.
    explicit ScriptedServer(Answer answer)
        : m_answer(std::move(answer)) {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        // Every accepted connection is counted, so tests can tell whether the client reused a kept
        // connection or opened a new one.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // Bytes are buffered per socket because a request head may arrive split across
                    // several readyRead signals, or several heads may arrive in one.
                    m_pending[socket] += socket->readAll();
                    qsizetype end = 0;
                    // Each complete head, up to and including the blank line, is cut from the
                    // buffer and recorded before it is answered. `number` is the 1-based count
                    // over all connections, so a retried request gets the next number.
                    while ((end = m_pending[socket].indexOf("\r\n\r\n")) >= 0) {
                        const QByteArray head = m_pending[socket].left(end + 4);
                        m_pending[socket].remove(0, end + 4);
                        requests.append(head);
                        m_answer(socket, head, int(requests.size()));
                    }
                });
            }
        });
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    quint16 port() const { return m_server.serverPort(); }

    // Both members are public so tests can read them directly once fetch has returned.
    int connections = 0;
    QList<QByteArray> requests;

private:
    QTcpServer m_server;
    Answer m_answer;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// For example, okAnswer("hello") gives a head with Content-Length: 5 followed by hello.
QByteArray okAnswer(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
           body;
}

// Runs one exchange to its end; the body, or the failure as "failed: REASON".
QByteArray fetch(PeerNetwork& network, const QByteArray& method, const QUrl& url,
                 const PeerExchange::Headers& headers) {
    // `outcome` stays empty until end or failed runs, and that is what the wait below polls.
    // `body` collects the pieces in the meantime.
    std::optional<QByteArray> outcome;
    QByteArray body;
    PeerExchange::Handlers handlers;
    handlers.body = [&](QByteArrayView piece) {
        body.append(piece);
        return true;
    };
    // end copies the collected body into outcome. failed prefixes its reason, so tests can tell
    // failures from bodies by the "failed: " start.
    handlers.end = [&] { outcome = body; };
    handlers.failed = [&](const QString& reason) { outcome = "failed: " + reason.toUtf8(); };
    // The exchange is owned here and deleted when fetch returns, on timeout too.
    std::unique_ptr<PeerExchange> exchange(
        PeerExchange::start(network, method, url, headers, std::move(handlers)));
    // qWaitFor spins the event loop, which lets both the scripted server and the client make
    // progress in this one thread.
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, kWaitMs))
        return "timed out";
    return *outcome;
}

} // namespace

class TestPeerClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test starts without kept connections.
    void init() { m_network = std::make_unique<PeerNetwork>(); }
    // Dropping the network after each test discards the connections it kept, so connection counts
    // in the next test start from zero.
    void cleanup() { m_network.reset(); }

    // Every way of cutting an answer's bytes reads the same answer.
    void answersReadWhateverTheCuts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("atClose");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("keepAlive");
        QTest::newRow("length") << okAnswer("hello") << false << 200 << QByteArray("hello") << true;
        QTest::newRow("chunked") << QByteArray(
                                        "HTTP/1.1 206 Partial\r\nTransfer-Encoding: chunked\r\n\r\n"
                                        "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")
                                 << false << 206 << QByteArray("abcde") << true;
        QTest::newRow("to the close")
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end") << true
            << 200 << QByteArray("until the end") << false;
        // The 100 Continue head is passed over, and the final 200 is the answer that gets
        // reported.
        QTest::newRow("informational first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") + okAnswer("x") << false << 200
            << QByteArray("x") << true;
        // Connection: close turns keep-alive off even though the length delimits the body.
        QTest::newRow("connection close")
            << QByteArray("HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 2\r\n"
                          "\r\nno")
            << false << 403 << QByteArray("no") << false;
        // An HTTP/1.0 answer without a keep-alive header is expected to leave keepAlive false.
        QTest::newRow("HTTP/1.0") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\n1")
                                  << false << 200 << QByteArray("1") << false;
    }
    void answersReadWhateverTheCuts() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, atClose);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, keepAlive);
        // Steps of 1 and 7 cut the head and body at many different points, while bytes.size()
        // feeds the answer whole.
        for (const qsizetype step : {qsizetype(1), qsizetype(7), bytes.size()}) {
            const Read read = readAnswer(bytes, step, atClose);
            QCOMPARE(read.result, Result::Complete);
            QCOMPARE(read.status, status);
            QCOMPARE(read.body, body);
            QCOMPARE(read.keepAlive, keepAlive);
        }
    }

    void badAnswersAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("atClose");
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false;
        QTest::newRow("head beyond the limit")
            << QByteArray("HTTP/1.1 200 OK\r\nX: " + QByteArray(2000, 'a') + "\r\n\r\n") << false;
        QTest::newRow("cut short")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nab") << true;
        QTest::newRow("closed in the head") << QByteArray("HTTP/1.1 200 OK\r\nContent-") << true;
        // A 101 answer is expected to be refused, unlike the 100 that "informational first" passes
        // over.
        QTest::newRow("switching protocols")
            << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n"
                          "Connection: upgrade\r\n\r\n")
            << false;
        // The double space leaves the status line with no code at all.
        QTest::newRow("no status code")
            << QByteArray("HTTP/1.1  chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n") << false;
        QTest::newRow("bad length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n") << false;
    }
    void badAnswersAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, atClose);
        // Every bad row is fed in one piece. Rows with atClose also go through finish.
        QCOMPARE(readAnswer(bytes, bytes.size(), atClose).result, Result::Error);
    }

    void bytesBeyondTheAnswerAndHeadAnswers() {
        // okAnswer("ab") ends after its two body bytes, so the 12 bytes of "HTTP/1.1 200" are left
        // unconsumed.
        const Read extra = readAnswer(okAnswer("ab") + "HTTP/1.1 200", 4096);
        QCOMPARE(extra.result, Result::Complete);
        QCOMPARE(extra.left, qsizetype(12));
        // The answer to HEAD announces a length but has no body.
        const Read head = readAnswer(QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n"),
                                     4096, false, true);
        QCOMPARE(head.result, Result::Complete);
        QVERIFY(head.body.isEmpty());
    }

    // Requests go out as written, on one kept connection; nothing a value holds can add a line.
    void requestsShareOneConnection() {
        // Each answer's body carries the request number, so the expected bodies show which request
        // each answer went to.
        ScriptedServer server([](QTcpSocket* socket, const QByteArray&, int number) {
            socket->write(okAnswer("answer " + QByteArray::number(number)));
        });
        QCOMPARE(fetch(*m_network, "GET", server.url("/a?x=1"), {{"Range", "bytes=5-"}}),
                 QByteArray("answer 1"));
        // The CR LF inside the value is expected to go out as two spaces, as the second expected
        // head shows, so no X-Injected line appears.
        QCOMPARE(fetch(*m_network, "POST", server.url("/r"), {{"name", "evil\r\nX-Injected: 1"}}),
                 QByteArray("answer 2"));
        QCOMPARE(server.connections, 1);
        const QByteArray host = "127.0.0.1:" + QByteArray::number(server.port());
        // Host carries the port. The GET gets no Content-Length, while the POST below gets
        // Content-Length: 0.
        QCOMPARE(server.requests.at(0),
                 "GET /a?x=1 HTTP/1.1\r\nHost: " + host + "\r\nRange: bytes=5-\r\n\r\n");
        QCOMPARE(server.requests.at(1), "POST /r HTTP/1.1\r\nHost: " + host +
                                            "\r\nname: evil  X-Injected: 1\r\n"
                                            "Content-Length: 0\r\n\r\n");
    }

    // A kept connection the peer closed just as we asked is not a failure: one fresh try.
    void aClosedKeptConnectionIsRetriedOnce() {
        // Request 2 arrives on the connection kept from request 1 and is aborted. The client is
        // expected to resend it on a new connection, where it becomes request 3 and is answered
        // "fine".
        ScriptedServer server([](QTcpSocket* socket, const QByteArray&, int number) {
            if (number == 2)
                socket->abort(); // gone without a word
            else
                socket->write(okAnswer("fine"));
        });
        QCOMPARE(fetch(*m_network, "GET", server.url("/1"), {}), QByteArray("fine"));
        QCOMPARE(fetch(*m_network, "GET", server.url("/2"), {}), QByteArray("fine"));
        // The two connections are the first one and the one opened for the retry. The three heads
        // are /1, the aborted /2 and the resent /2.
        QCOMPARE(server.connections, 2);
        QCOMPARE(server.requests.size(), 3);
    }

    // On a fresh connection the same is a failure, told once, with a reason.
    void failuresAreTold_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("closed at once") << QByteArray();
        QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab");
        QTest::newRow("not HTTP") << QByteArray("hello?\r\n\r\n");
    }
    void failuresAreTold() {
        QFETCH(QByteArray, answer);
        // The server writes the row's bytes and closes, so every row fails on a connection that
        // was just opened.
        ScriptedServer server([answer](QTcpSocket* socket, const QByteArray&, int) {
            socket->write(answer);
            socket->disconnectFromHost();
        });
        const QByteArray outcome = fetch(*m_network, "GET", server.url("/"), {});
        QVERIFY2(outcome.startsWith("failed: "), outcome.constData());
        // A single request shows that a fresh connection is not retried.
        QCOMPARE(server.requests.size(), 1);
    }

    void noPeerListening() {
        // Listening and then closing yields a loopback port with nobody on it, so the attempt to
        // connect fails.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        const QByteArray outcome =
            fetch(*m_network, "GET", QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), {});
        QVERIFY2(outcome.startsWith("failed: "), outcome.constData());
        // A non-http scheme fails with this fixed reason.
        QCOMPARE(fetch(*m_network, "GET", QUrl(QStringLiteral("ftp://127.0.0.1/")), {}),
                 QByteArray("failed: the address is not usable"));
    }

    // A handler may end its own exchange, even delete it, mid-answer: nothing is called after,
    // and the connection is not used again.
    void aHandlerMayDeleteItsExchange() {
        ScriptedServer server([](QTcpSocket* socket, const QByteArray&, int) {
            // The large body lets the body handler run while the answer is still arriving.
            socket->write(okAnswer(QByteArray(100000, 'd')));
        });
        int calls = 0;
        QPointer<PeerExchange> exchange;
        PeerExchange::Handlers handlers;
        // The handler deletes its own exchange from inside its call and returns false. `calls`
        // counts every handler call of any kind.
        handlers.body = [&](QByteArrayView) {
            ++calls;
            delete exchange.data();
            return false;
        };
        handlers.end = [&] { ++calls; };
        handlers.failed = [&](const QString&) { ++calls; };
        exchange = PeerExchange::start(*m_network, "GET", server.url("/"), {}, std::move(handlers));
        // The QPointer turns null once the exchange has been deleted.
        QTRY_VERIFY_WITH_TIMEOUT(exchange.isNull(), kWaitMs);
        // The short wait gives any late handler call the chance to show up in `calls`.
        QTest::qWait(50);
        QCOMPARE(calls, 1);
        // The next fetch reads the whole body over a second connection, which shows the abandoned
        // connection was not used again.
        QCOMPARE(fetch(*m_network, "GET", server.url("/"), {}).size(), 100000);
        QCOMPARE(server.connections, 2);
    }

    // The small answers: the size limit holds before the body is read, and statuses fail.
    void peerRequestLimits() {
        // /big gets a 5000-byte body, and every other path gets an empty 404.
        ScriptedServer server([](QTcpSocket* socket, const QByteArray& head, int) {
            if (head.startsWith("GET /big"))
                socket->write(okAnswer(QByteArray(5000, 'b')));
            else
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        });
        dravnel::PeerRequestLimits limits;
        limits.maxBodyBytes = 1000;
        std::optional<dravnel::PeerAnswer> big;
        // maxBodyBytes of 1000 is below the 5000 announced, so the error names the limit.
        PeerRequest::get(*m_network, server.url("/big"), {}, limits,
                         [&](dravnel::PeerAnswer answer) { big = std::move(answer); });
        QTRY_VERIFY_WITH_TIMEOUT(big.has_value(), kWaitMs);
        QVERIFY(!big->ok());
        QCOMPARE(big->error(), QStringLiteral("the answer is larger than 1000 bytes"));
        std::optional<dravnel::PeerAnswer> missing;
        // With default limits, the 404 status alone makes the answer fail, and the error names the
        // status.
        PeerRequest::get(*m_network, server.url("/none"), {}, {},
                         [&](dravnel::PeerAnswer answer) { missing = std::move(answer); });
        QTRY_VERIFY_WITH_TIMEOUT(missing.has_value(), kWaitMs);
        QCOMPARE(missing->error(), QStringLiteral("the peer answered with status 404"));
    }

private:
    std::unique_ptr<PeerNetwork> m_network;
};

// QTEST_GUILESS_MAIN provides a core application without a GUI, whose event loop is enough for the
// sockets.
QTEST_GUILESS_MAIN(TestPeerClient)
#include "test_peer_client.moc"
