// Receiving from a browser, spoken to as the upload page does over loopback: the access request
// through the prompt, the token cookie, and uploads that stream to disk, arrive whole under safe
// unique names and leave nothing behind when refused or cut off.

#include "app_data/app_data.h"
#include "methods/history.h"
#include "services/access/approval_prompt.h"
#include "services/files/file_methods.h"
#include "services/receive/browser_upload_service.h"
#include "services/service_hooks.h"
#include "startup/startup.h"
#include "store/box.h"
#include "support/fake_platform.h"
#include "support/program_state.h"
#include "support/raw_http_client.h"
#include "support/temp_home.h"
#include "support/test_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <vector>

using namespace dravnel;
using namespace dravnel::test;

namespace {

// The loopback address the service is told to serve on through testAddresses; the Host line of
// every request names it together with the service port.
const QHostAddress kAddress(QStringLiteral("127.0.0.9"));
// A second loopback address that a client can bind to, so that a token granted to a visitor coming
// from the default address can be presented from somewhere else.
const QHostAddress kOtherVisitor(QStringLiteral("127.0.0.10"));

// Stands in for the approval dialog: each request is only stored, and the tests pick the latest
// one and answer it themselves. Until they do, the HTTP access call stays without a response.
class ScriptedPrompt : public ApprovalPrompt {
public:
    void ask(const ApprovalRequestPtr& request) override { requests.push_back(request); }
    std::vector<ApprovalRequestPtr> requests;
};

// Each byte is drawn on its own from 0..255, so a chunk that was dropped, repeated or moved would
// change the saved file and fail the byte-for-byte comparisons.
QByteArray randomBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A missing response, or a body that is not a JSON object, gives an empty object. Lookups such as
// value("approved") then fall back to their defaults instead of touching an absent body.
QJsonObject json(const std::optional<RawHttpResponse>& answer) {
    return answer ? QJsonDocument::fromJson(answer->body).object() : QJsonObject();
}

} // namespace

// Each test gets a fresh Fixture from init() and loses it in cleanup(), so no token, file or
// started service carries over from one test to the next.
class TestBrowserUpload : public QObject {
    Q_OBJECT

    struct Fixture {
        TempHome home;
        // Root handed to FakePlatform::install; namesAreCleaned checks that no uploaded file lands
        // at its top level.
        QTemporaryDir root;
        // Given to the service as its save folder; savedNames() and saved() read from here.
        QTemporaryDir saveFolder;
        ScriptedPrompt prompt;
        ServiceHooks hooks;
        // Built last in init(), after every hook it reads has been filled in.
        std::unique_ptr<BrowserUploadService> service;
    };
    std::unique_ptr<Fixture> f;

    // Builds the Host header from kAddress and the service port. servesThePage shows that a
    // request naming another host gets 421, so every request here must carry this line.
    QByteArray hostLine() const {
        return "Host: " + kAddress.toString().toUtf8() + ':' +
               QByteArray::number(f->service->port());
    }

    // Returns nullptr when connectTo fails, so callers must check the pointer before using it;
    // `from` is passed through as the source address to bind.
    std::unique_ptr<RawHttpClient> connect(const QHostAddress& from = {}) {
        auto client = std::make_unique<RawHttpClient>();
        if (!client->connectTo(kAddress, f->service->port(), 5000, from))
            return nullptr;
        return client;
    }

    // Asks for access and lets the user answer; the cookie line to send back, if any.
    QByteArray askForAccess(bool accept, const QHostAddress& from = {}) {
        // On any failed step an empty array comes back, which callers use both for refused access
        // and for an error.
        auto client = connect(from);
        if (!client)
            return {};
        // The access request has no body (Content-Length: 0) and a percent-encoded visitor name,
        // which exercises decoding of non-ASCII text in that header.
        client->send("POST /browser/access HTTP/1.1\r\n" + hostLine() +
                     "\r\nX-Visitor-Name: Zo%C3%AB\r\nContent-Length: 0\r\n\r\n");
        // The service only answers this POST after the prompt decides, so the test waits here
        // until the request reaches the scripted prompt.
        if (!QTest::qWaitFor([this] { return !f->prompt.requests.empty(); }))
            return {};
        const ApprovalRequestPtr request = f->prompt.requests.back();
        // Cleared so that the next call waits for a fresh request rather than reusing this one.
        f->prompt.requests.clear();
        // Only a request that reports "browser" as the receiver OS counts as coming from this
        // route.
        if (request->receiverOs() != QLatin1String("browser"))
            return {};
        request->answer(accept);
        const auto answer = client->readResponse();
        // The response's "accepted" field must match the decision made at the prompt, otherwise no
        // cookie is returned.
        if (!answer || json(answer).value("accepted").toBool() != accept)
            return {};
        const QByteArray cookie = answer->header("Set-Cookie").value_or(QByteArray());
        // Keeps only the name=value part before the first ';' and drops attributes. For example
        // "a=b; Path=/" becomes "Cookie: a=b". A refusal sets no cookie and so yields an empty
        // array.
        return cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie.split(';').first();
    }

    // Leaves out the Host line and the closing blank line, so callers append hostLine() and
    // "\r\n\r\n". The name is percent-encoded so that non-ASCII and control characters survive
    // inside a header line. An empty cookie leaves out the Cookie line entirely.
    static QByteArray uploadHead(const QByteArray& cookie, const QString& name, qint64 length) {
        QByteArray head = "POST /browser/upload HTTP/1.1\r\n";
        if (!cookie.isEmpty())
            head += cookie + "\r\n";
        head += "X-File-Name: " + QUrl::toPercentEncoding(name) + "\r\n";
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        return head;
    }

    // One whole upload on `client`; the answer.
    std::optional<RawHttpResponse> upload(RawHttpClient& client, const QByteArray& cookie,
                                          const QString& name, const QByteArray& bytes) {
        // Head and body go out in two writes. The 30 s read timeout leaves room for the
        // several-megabyte body to be written and saved.
        client.send(uploadHead(cookie, name, bytes.size()) + hostLine() + "\r\n\r\n");
        client.send(bytes);
        return client.readResponse(30000);
    }

    // Hidden and system files are included so that names such as ".bashrc" and leftover ".part"
    // files show up. The result is sorted by name.
    QStringList savedNames() const {
        return QDir(f->saveFolder.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    // An unreadable or missing file gives an empty array, the same as an empty upload, so tests
    // check the name list separately.
    QByteArray saved(const QString& name) const {
        QFile file(QDir(f->saveFolder.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    // The platform is installed and start-up runs before the service exists. The stored user name
    // is what /browser/info later reports.
    void init() {
        f = std::make_unique<Fixture>();
        FakePlatform::install(f->root.path());
        if (const Result<startup::Started> started = startup::run(); !started)
            qFatal("start-up failed: %s", qPrintable(started.error()));
        put(store::Store::box(app_data::kBoxName), QStringLiteral("username"),
            QStringLiteral("Ann Receiver"));
        f->hooks.saveFolder = f->saveFolder.path();
        // Listening on port 0 makes the system pick a free port on kAddress. The probe is then
        // closed so that the service can bind that same port.
        QTcpServer probe;
        probe.listen(kAddress, 0);
        f->hooks.testPort = probe.serverPort();
        probe.close();
        f->hooks.approvalPrompt = &f->prompt;
        f->hooks.testAddresses = QStringList{kAddress.toString()};
        f->service = std::make_unique<BrowserUploadService>(f->hooks);
    }

    // The service goes first, while the fixture's temporary folders still exist, and program-wide
    // state is reset so the next test starts clean.
    void cleanup() {
        f->service.reset();
        f.reset();
        resetProgramState();
    }

    // The page, its script and the receiver's public details are there before approval.
    void servesThePage() {
        QVERIFY(f->service->start());
        QCOMPARE(f->service->pageAddress(),
                 QStringLiteral("http://127.0.0.9:%1/").arg(f->service->port()));
        // Each static file must answer 200 and carry both a Content-Security-Policy and "nosniff"
        // before any approval.
        for (const char* target : {"/", "/browser/upload.js", "/browser/style.css"}) {
            auto client = connect();
            QVERIFY(client);
            client->get(target, kAddress.toString().toUtf8() + ':' +
                                    QByteArray::number(f->service->port()));
            const auto answer = client->readResponse();
            QVERIFY2(answer && answer->statusLine.endsWith("200 OK"), target);
            QVERIFY(answer->header("Content-Security-Policy"));
            QCOMPARE(answer->header("X-Content-Type-Options"), QByteArray("nosniff"));
        }
        // Before any access is granted, the info route already gives the stored name and reports
        // approved as false.
        auto client = connect();
        client->get("/browser/info", "127.0.0.9:" + QByteArray::number(f->service->port()));
        const QJsonObject info = json(client->readResponse());
        QCOMPARE(info.value("name").toString(), QStringLiteral("Ann Receiver"));
        QCOMPARE(info.value("approved").toBool(), false);
        // The receiver's picture, as the download page shows the sender's.
        auto picture = connect();
        picture->get("/browser/avatar.png", "127.0.0.9:" + QByteArray::number(f->service->port()));
        const auto avatar = picture->readResponse();
        QVERIFY(avatar && avatar->statusLine.endsWith("200 OK"));
        QCOMPARE(avatar->header("Content-Type"), QByteArray("image/png"));
        // Reached under another name (a rebinding web site): not answered.
        auto misdirected = connect();
        // The same port reached under a different Host name must be refused with 421.
        misdirected->get("/", "evil.example:" + QByteArray::number(f->service->port()));
        const auto refused = misdirected->readResponse();
        QVERIFY(refused && refused->statusLine.contains("421"));
    }

    // Several files on one connection, one after another: byte for byte, under unique names
    // (never overwriting), each in the received history, reported as they go.
    void approvedUploadsArrive() {
        QVERIFY(f->service->start());
        // A file already holding photo.jpg, whose content must survive the uploads under the same
        // name.
        QFile existing(QDir(f->saveFolder.path()).filePath(QStringLiteral("photo.jpg")));
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("keep me") == 7);
        existing.close();
        const QByteArray cookie = askForAccess(true);
        QVERIFY(!cookie.isEmpty());

        QSignalSpy finished(f->service.get(), &BrowserUploadService::uploadFinished);
        QSignalSpy progress(f->service.get(), &BrowserUploadService::uploadProgress);
        // Just over 3 MiB with an odd size, so the body does not end on a round buffer boundary.
        const QByteArray big = randomBytes(3 * 1024 * 1024 + 7);
        const QByteArray small = randomBytes(1000);
        struct Sent {
            QString name;
            QByteArray bytes;
            QString savedAs;
        };
        // The same name sent twice while photo.jpg exists gets " (1)" and then " (2)" before the
        // extension. The empty file keeps its name, including the non-ASCII letter.
        const std::vector<Sent> sent = {
            {QStringLiteral("photo.jpg"), big, QStringLiteral("photo (1).jpg")},
            {QStringLiteral("photo.jpg"), small, QStringLiteral("photo (2).jpg")},
            {QStringLiteral("Zoë notes.txt"), QByteArray(), QStringLiteral("Zoë notes.txt")},
        };
        // All three uploads share one connection, so it must stay open between answers.
        auto client = connect();
        QVERIFY(client);
        for (const Sent& file : sent) {
            const auto answer = upload(*client, cookie, file.name, file.bytes);
            QVERIFY2(answer && answer->statusLine.endsWith("200 OK"),
                     answer ? answer->raw.constData() : "no answer");
            QCOMPARE(json(answer).value("name").toString(), file.savedAs);
        }
        // QDir::Name compares case-sensitively, so the name with capital 'Z' sorts before those
        // starting with lowercase 'p'.
        QCOMPARE(savedNames(),
                 (QStringList{QStringLiteral("Zoë notes.txt"), QStringLiteral("photo (1).jpg"),
                              QStringLiteral("photo (2).jpg"), QStringLiteral("photo.jpg")}));
        QCOMPARE(saved(QStringLiteral("photo.jpg")), QByteArray("keep me"));
        for (const Sent& file : sent)
            QCOMPARE(saved(file.savedAs), file.bytes);

        // One finished signal per file, and every one carries success as its second argument.
        QCOMPARE(finished.size(), 3);
        for (const auto& call : finished)
            QVERIFY(call.at(1).toBool());
        QVERIFY(progress.size() >= 2);
        // The empty third upload adds no later progress report, so the last report holds the small
        // file's full 1000 bytes.
        QCOMPARE(progress.at(progress.size() - 1).at(1).toLongLong(), qint64(small.size()));

        const auto history = methods::getHistory();
        QVERIFY(history);
        QCOMPARE((*history)->size(), size_t(3));
        QStringList recorded;
        for (const store::Value& entry : **history)
            recorded.append(entry.find(QStringLiteral("fileName"))->toText().value_or(QString()));
        // The history lists the newest entry first, in the reverse of the order the files were
        // sent.
        QCOMPARE(recorded,
                 (QStringList{QStringLiteral("Zoë notes.txt"), QStringLiteral("photo (2).jpg"),
                              QStringLiteral("photo (1).jpg")}));
    }

    // A stranger is answered on the head alone: the body is never read and nothing is written.
    void strangersWriteNothing_data() {
        // Four kinds of stranger; each one must be answered from the head without a byte of the
        // body being read.
        QTest::addColumn<QString>("who");
        QTest::newRow("no cookie") << QStringLiteral("none");
        QTest::newRow("made-up token") << QStringLiteral("made-up");
        QTest::newRow("denied visitor") << QStringLiteral("denied");
        QTest::newRow("token from another address") << QStringLiteral("other address");
    }

    void strangersWriteNothing() {
        QFETCH(QString, who);
        QVERIFY(f->service->start());
        QByteArray cookie;
        QHostAddress from;
        // A token the service never issued.
        if (who == QLatin1String("made-up")) {
            cookie = "Cookie: dravnel_visitor=00112233445566778899aabbccddeeff";
        } else if (who == QLatin1String("denied")) {
            // The visitor is refused at the prompt, so no cookie comes back, and then tries a
            // token that was never granted.
            QVERIFY(askForAccess(false).isEmpty());
            cookie = "Cookie: dravnel_visitor=00112233445566778899aabbccddeeff";
        } else if (who == QLatin1String("other address")) {
            // A real token, granted to the default source address, but presented from
            // kOtherVisitor.
            cookie = askForAccess(true);
            QVERIFY(!cookie.isEmpty());
            from = kOtherVisitor;
        }
        // Counts the uploads the service begins; none may start for a stranger.
        QSignalSpy started(f->service.get(), &BrowserUploadService::uploadStarted);
        auto client = connect(from);
        QVERIFY(client);
        // The head only: the refusal must come without a byte of the body.
        client->send(uploadHead(cookie, QStringLiteral("x.bin"), 1024 * 1024) + hostLine() +
                     "\r\n\r\n");
        // Only the head with a declared 1 MiB length has been sent, so an answer here proves the
        // refusal does not wait for the body.
        const auto answer = client->readResponse();
        QVERIFY(answer);
        QVERIFY(answer->statusLine.contains("403"));
        // The default of true makes a missing "approved" field fail the comparison.
        QCOMPARE(json(answer).value("approved").toBool(true), false);
        // The service closes the connection instead of waiting for the promised body.
        QVERIFY(client->waitForClosed());
        QCOMPARE(started.size(), 0);
        QCOMPARE(savedNames(), QStringList());
    }

    // Names are cleaned as any received name: no folders, no climbing out, no reordering marks.
    void namesAreCleaned_data() {
        // Each row pairs a sent name with the only name expected in the save folder.
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("climbing") << QStringLiteral("../../.bashrc") << QStringLiteral(".bashrc");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QStringLiteral("passwd");
        QTest::newRow("backslashes") << QStringLiteral("..\\..\\x.txt") << QStringLiteral("x.txt");
        QTest::newRow("bidi") << QStringLiteral("invoice\u202Efdp.exe")
                              << QStringLiteral("invoicefdp.exe");
        // Tab and newline are each replaced by '_'.
        QTest::newRow("control") << QStringLiteral("a\tb\nc.txt") << QStringLiteral("a_b_c.txt");
        // A name left with nothing usable after cleaning, including the empty one, is saved as
        // "file".
        QTest::newRow("dots only") << QStringLiteral("..") << QStringLiteral("file");
        QTest::newRow("empty") << QString() << QStringLiteral("file");
    }

    void namesAreCleaned() {
        QFETCH(QString, sentName);
        QFETCH(QString, savedName);
        QVERIFY(f->service->start());
        const QByteArray cookie = askForAccess(true);
        auto client = connect();
        const auto answer = upload(*client, cookie, sentName, "data");
        QVERIFY(answer && answer->statusLine.endsWith("200 OK"));
        QCOMPARE(savedNames(), QStringList{savedName});
        QCOMPARE(saved(savedName), QByteArray("data"));
        // Nothing may land at the top level of the fixture's root, whatever the sent name tried to
        // climb to.
        QVERIFY(QDir(f->root.path()).entryList(QDir::Files).isEmpty());
    }

    // A body that stops midway, by the client going or by the client falling silent, leaves
    // nothing behind.
    void cutOffUploadLeavesNothing_data() {
        // False drops the connection; true keeps it open and silent so that the idle timeout ends
        // it.
        QTest::addColumn<bool>("stall");
        QTest::newRow("connection dropped") << false;
        QTest::newRow("client silent") << true;
    }

    void cutOffUploadLeavesNothing() {
        QFETCH(bool, stall);
        // The short 300 ms idle timeout makes the silent case end well within the 10 s wait below.
        http::HttpServerLimits limits;
        limits.idleTimeoutMs = 300;
        f->service->setLimits(limits);
        QVERIFY(f->service->start());
        const QByteArray cookie = askForAccess(true);
        QSignalSpy progress(f->service.get(), &BrowserUploadService::uploadProgress);
        QSignalSpy finished(f->service.get(), &BrowserUploadService::uploadFinished);
        auto client = connect();
        client->send(uploadHead(cookie, QStringLiteral("half.bin"), 1024 * 1024) + hostLine() +
                     "\r\n\r\n");
        // Only 300 KiB of the declared 1 MiB body is sent.
        client->send(randomBytes(300 * 1024));
        // Waits until progress reports exactly the bytes sent, so the partial file holds all of
        // them before the cut.
        QVERIFY(QTest::qWaitFor([&] {
            return !progress.isEmpty() && progress.last().at(1).toLongLong() == 300 * 1024;
        }));
        // While it is under way, the upload sits under its name plus ".part".
        QCOMPARE(savedNames(), QStringList{QStringLiteral("half.bin.part")});
        // abort() drops the connection at once; without it the client simply falls silent.
        if (!stall)
            client->socket().abort();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(1).toBool(), false);
        QCOMPARE(savedNames(), QStringList());
        // Either no history can be read or it is empty: a failed upload is never recorded.
        QVERIFY(!methods::getHistory() || (*methods::getHistory())->empty());
    }

    // What does not fit into the free space is refused before a byte is written.
    void tooLargeIsRefused() {
        // Free space is fixed at 5000 bytes, so a declared length of 5001 is one byte too many.
        f->service->setFreeSpace([](const QString&) { return qint64(5000); });
        QVERIFY(f->service->start());
        const QByteArray cookie = askForAccess(true);
        auto client = connect();
        client->send(uploadHead(cookie, QStringLiteral("big.bin"), 5001) + hostLine() + "\r\n\r\n");
        const auto answer = client->readResponse();
        // 507 is sent in answer to the head alone, and the error text names free space.
        QVERIFY(answer && answer->statusLine.contains("507"));
        QVERIFY(json(answer).value("error").toString().contains(QStringLiteral("free space")));
        QCOMPARE(savedNames(), QStringList());
        // What fits still arrives.
        auto again = connect();
        // Exactly 5000 bytes is accepted, so a length equal to the free space fits.
        QVERIFY(upload(*again, cookie, QStringLiteral("fits.bin"), randomBytes(5000)));
        QCOMPARE(savedNames(), QStringList{QStringLiteral("fits.bin")});
    }

    // Only the upload route streams a body; every other route keeps the small cap, and an
    // upload needs its length.
    void otherRoutesKeepTheCap() {
        QVERIFY(f->service->start());
        const QByteArray cookie = askForAccess(true);
        auto client = connect();
        // The access route with a 100000-byte body exceeds the small cap kept for every route
        // other than upload.
        client->send("POST /browser/access HTTP/1.1\r\n" + hostLine() +
                     "\r\nX-Visitor-Name: x\r\nContent-Length: 100000\r\n\r\n");
        client->send(QByteArray(100000, 'x'));
        QVERIFY(client->waitForClosed());
        // The connection is closed with nothing answered, and the prompt never sees the oversized
        // request.
        QVERIFY(client->pending().isEmpty());
        QVERIFY(f->prompt.requests.empty());

        auto chunked = connect();
        // An upload with chunked encoding and no Content-Length is refused with 411, and nothing
        // is saved.
        chunked->send("POST /browser/upload HTTP/1.1\r\n" + hostLine() + "\r\n" + cookie +
                      "\r\nX-File-Name: c.bin\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "4\r\ndata\r\n0\r\n\r\n");
        const auto answer = chunked->readResponse();
        QVERIFY(answer && answer->statusLine.contains("411"));
        QCOMPARE(savedNames(), QStringList());
    }

    // Stopping drops an upload under way with its partial file, and ends the tokens.
    void stopDropsUploads() {
        QVERIFY(f->service->start());
        const QByteArray cookie = askForAccess(true);
        QSignalSpy progress(f->service.get(), &BrowserUploadService::uploadProgress);
        QSignalSpy finished(f->service.get(), &BrowserUploadService::uploadFinished);
        auto client = connect();
        client->send(uploadHead(cookie, QStringLiteral("s.bin"), 1024 * 1024) + hostLine() +
                     "\r\n\r\n");
        client->send(randomBytes(1000));
        // Waits for a first progress report so the upload is under way when the service stops.
        QVERIFY(progress.wait());
        // Stopping must end the upload as failed, close the client's connection, remove the
        // ".part" file and leave the service not running.
        f->service->stop();
        QVERIFY(finished.wait());
        QVERIFY(client->waitForClosed());
        QCOMPARE(savedNames(), QStringList());
        QVERIFY(!f->service->isRunning());
    }
};

QTEST_GUILESS_MAIN(TestBrowserUpload)
#include "test_browser_upload.moc"
