// What the sender's request handler allows one client, or many clients together, to hold or try:
// waiting access requests per address and the share's budget of wrong codes.

#include "services/http/http_server.h"
#include "services/send/sender_request_handler.h"
#include "support/fake_platform.h"
#include "support/raw_http_client.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace dravnel;
using dravnel::test::RawHttpClient;

namespace {

// The server listens on one loopback address while clients bind other 127.0.0.x addresses, so each
// client is seen as a separate peer.
const QHostAddress kServer(QStringLiteral("127.0.0.9"));
constexpr qint64 kCode = 1234567;
// The exact body the sender returns for a wrong or no-longer-accepted code.
constexpr char kRefusal[] = "Wrong secret-code.dravnel-server denied access";
// The body of a denied access request, which the tests compare byte for byte.
constexpr char kDenied[] = "{\"code\":-1,\"accepted\":false}";

QHostAddress peer(int n) {
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

// Builds the full raw response expected for a plain-text answer; for `kDenied`, which is 28 bytes,
// the header reads "Content-Length: 28".
QByteArray textAnswer(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Keeps every approval request unanswered, so each test decides when and how to answer; clearing
// the list lets go of the requests, which the "dropped" row shows to count as a denial.
class KeepingPrompt : public ApprovalPrompt {
public:
    void ask(const ApprovalRequestPtr& request) override { requests.push_back(request); }
    std::vector<ApprovalRequestPtr> requests;
};

} // namespace

class TestSenderRequestLimits : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Declared before `m_server`, so it is destroyed after the server whose handler returns its
    // address.
    KeepingPrompt m_prompt;
    std::unique_ptr<http::HttpServer> m_server;

    // The Host header must name the server's address and actual port, or the routes refuse the
    // request.
    QByteArray host() const { return "127.0.0.9:" + QByteArray::number(m_server->serverPort()); }

    // Sends the access request but does not read the reply, so the request stays pending while the
    // test inspects the prompt. Returns null if the client cannot connect from the given address
    // within 5000 ms.
    std::unique_ptr<RawHttpClient> askForAccess(const QHostAddress& from) {
        auto client = std::make_unique<RawHttpClient>();
        if (!client->connectTo(kServer, m_server->serverPort(), 5000, from))
            return nullptr;
        client->get("/get-code", host(), {"receiver-name: Bob", "os: linux", "avatar: [1, 2]"});
        return client;
    }

    // Returns a marker string instead of failing, so a broken connection shows up in the
    // `QCOMPARE` output.
    QByteArray get(const QHostAddress& from, const QByteArray& target) {
        RawHttpClient client;
        if (!client.connectTo(kServer, m_server->serverPort(), 5000, from))
            return "(no connection)";
        client.get(target, host());
        const auto answer = client.readResponse();
        return answer ? answer->body : "(no answer)";
    }

    // Answers yes to the newest prompt and clears the list so later waits on its size start from
    // zero; an approval leaves that address free to use the code after the guess budget is spent.
    void approve(const QHostAddress& from) {
        const auto asking = askForAccess(from);
        QVERIFY(asking);
        QVERIFY(QTest::qWaitFor([&] { return !m_prompt.requests.empty(); }));
        m_prompt.requests.back()->answer(true);
        m_prompt.requests.clear();
        const auto answer = asking->readResponse();
        QVERIFY(answer);
        QVERIFY(answer->body.contains("\"accepted\":true"));
    }

private Q_SLOTS:
    // Installs the fake platform once for the whole test case, rooted in the temporary directory.
    void initTestCase() { test::FakePlatform::install(m_root.path()); }

    // Runs before each test: it writes a.txt with the 5 bytes "alpha", then starts a server on a
    // free port (0). The session is filled in only after `listen`, since the port is known only
    // then; the handler holds the same session through the shared pointer, so it sees these
    // values.
    void init() {
        QFile file(m_root.filePath(QStringLiteral("a.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("alpha");
        file.close();

        auto session = std::make_shared<ShareSession>();
        // The handler gets the prompt through a lambda returning the test's `KeepingPrompt`.
        SenderRequestHandler handler(session, {[this] { return &m_prompt; }, {}});
        m_server = std::make_unique<http::HttpServer>(handler);
        QVERIFY(m_server->listen(kServer, 0));
        session->address = kServer.toString();
        session->port = m_server->serverPort();
        session->code = kCode;
        session->fileList = {file.fileName()};
    }

    // Stops the server before clearing the kept requests.
    void cleanup() {
        m_server.reset();
        m_prompt.requests.clear();
    }

    void oneWaitingAccessRequestPerAddress() {
        const auto first = askForAccess(peer(3));
        QVERIFY(first);
        QVERIFY(QTest::qWaitFor([this] { return m_prompt.requests.size() == 1; }));

        // A second one from the same address is denied at once, as a dismissed dialog would be.
        const auto second = askForAccess(peer(3));
        QVERIFY(second);
        const auto denied = second->readResponse();
        QVERIFY(denied);
        QCOMPARE(denied->raw, textAnswer(kDenied));

        // Another address waits beside the first.
        const auto other = askForAccess(peer(4));
        QVERIFY(other);
        QVERIFY(QTest::qWaitFor([this] { return m_prompt.requests.size() == 2; }));

        // The first still gets its own answer; then its address may ask again.
        m_prompt.requests[0]->answer(true);
        const auto approved = first->readResponse();
        QVERIFY(approved);
        // An approved request receives the share's code and the share type.
        QCOMPARE(approved->body, "{\"code\":" + QByteArray::number(kCode) +
                                     ",\"accepted\":true,\"type\":\"file\"}");
        const auto again = askForAccess(peer(3));
        QVERIFY(again);
        QVERIFY(QTest::qWaitFor([this] { return m_prompt.requests.size() == 3; }));
        // Both peer 4 and the renewed request from peer 3 stay pending while other requests are
        // answered.
        QVERIFY(!m_prompt.requests[1]->isAnswered() && !m_prompt.requests[2]->isAnswered());
    }

    // Each row frees the waiting slot of an address in a different way; in every case a new
    // request from the same address must reach the prompt again.
    void addressIsFreedWhen_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the receiver leaves") << "leaves";
        QTest::newRow("the user denies") << "denied";
        QTest::newRow("the request is dropped") << "dropped";
    }

    void addressIsFreedWhen() {
        QFETCH(QString, how);
        auto first = askForAccess(peer(3));
        QVERIFY(first);
        QVERIFY(QTest::qWaitFor([this] { return m_prompt.requests.size() == 1; }));
        if (how == "leaves") {
            QSignalSpy abandoned(m_prompt.requests[0].get(), &ApprovalRequest::abandoned);
            // Aborting the client's socket makes the pending request emit `abandoned`, which the
            // spy waits for.
            first->socket().abort();
            QVERIFY(abandoned.wait());
        } else if (how == "denied") {
            m_prompt.requests[0]->answer(false);
            QCOMPARE(first->readResponse()->body, QByteArray(kDenied));
        } else {
            m_prompt.requests.clear(); // the prompt let go without an answer: a denial
            QCOMPARE(first->readResponse()->body, QByteArray(kDenied));
        }
        const auto again = askForAccess(peer(3));
        QVERIFY(again);
        QVERIFY(QTest::qWaitFor([this] {
            return !m_prompt.requests.empty() && !m_prompt.requests.back()->isAnswered() &&
                   !m_prompt.requests.back()->isAbandoned();
        }));
    }

    // Many addresses together get no more wrong codes than the share's budget; after that only
    // addresses the user approved may use the code.
    void wrongCodesHaveABudgetPerShare() {
        // This address is approved before any wrong guess, to show later that approval outlasts
        // the spent budget.
        approve(peer(40));
        const QByteArray right = "/" + QByteArray::number(kCode) + "/0";
        int wrong = 0;
        const auto guess = [&](int address) {
            // Each guess uses a different wrong code, so no single code is tried twice.
            const QByteArray target = "/" + QByteArray::number(1000000 + wrong) + "/0";
            ++wrong;
            return get(peer(address), target);
        };
        // Each guessing address stays below its own limit of ten.
        for (int address = 10; wrong < CodeGuessLimiter::kMaxWrongCodesPerShare - 1; ++address) {
            for (int i = 0; i < CodeGuessLimiter::kMaxWrongCodes - 1 &&
                            wrong < CodeGuessLimiter::kMaxWrongCodesPerShare - 1;
                 ++i)
                QCOMPARE(guess(address), QByteArray(kRefusal));
        }
        QCOMPARE(get(peer(30), right), QByteArray("alpha"));
        // This guess reaches the share's budget of `kMaxWrongCodesPerShare` wrong codes.
        QCOMPARE(guess(31), QByteArray(kRefusal)); // the budget is spent
        QCOMPARE(get(peer(32), right), QByteArray(kRefusal));
        // Once the budget is spent, the text route under the code is refused as well.
        QCOMPARE(get(peer(32), "/" + QByteArray::number(kCode) + "/text"), QByteArray(kRefusal));
        // Approved addresses, before or after, are not held back; nor is what needs no code.
        QCOMPARE(get(peer(40), right), QByteArray("alpha"));
        // The path list needs no code and is still served to the unapproved address.
        QVERIFY(get(peer(32), "/getpaths").startsWith("{\"paths\":["));
        approve(peer(32));
        QCOMPARE(get(peer(32), right), QByteArray("alpha"));
    }
};

QTEST_GUILESS_MAIN(TestSenderRequestLimits)
#include "test_sender_request_limits.moc"
