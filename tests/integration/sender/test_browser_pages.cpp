// The web pages of the sender, spoken to as a browser would over loopback: the page only for
// requests that prefer HTML, the access request through the same prompt, the visitor's token and
// the downloads it opens.

#include "controllers/receiver_data_controller.h"
#include "models/share_error_model.h"
#include "sender_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace dravnel;
using namespace dravnel::test;

namespace {

// The Accept line of a browser navigation: it lists text/html first with no q value, so it prefers
// HTML.
constexpr char kBrowserAccept[] = "Accept: text/html,application/xhtml+xml,application/"
                                  "xml;q=0.9,image/avif,image/webp,*/*;q=0.8";
// A second loopback address, used as a connection's source to show that a token fails from another
// visitor.
const QHostAddress kOtherVisitor(QStringLiteral("127.0.0.10"));

// Yields an empty object when there is no answer or the body is not a JSON object. Tests therefore
// read flags with `toBool(true)`, so a missing field counts as a failure.
QJsonObject json(const std::optional<RawHttpResponse>& answer) {
    return answer ? QJsonDocument::fromJson(answer->body).object() : QJsonObject();
}

} // namespace

// Each test function gets a fresh sender from `init` and most start by sharing three files. The
// tests then speak raw HTTP to the sender, some as a browser, and answer access prompts through
// the scripted prompt.
class TestBrowserPages : public QObject {
    Q_OBJECT

    std::unique_ptr<SenderFixture> f;
    // Paths of the shared files, in the order the download routes number them (index 0 to 2).
    QStringList m_files;

    // Three files: a tiny text with the known content "alpha", a name with a non-ASCII letter, a
    // quote and angle brackets, and 3 * 1024 * 1024 + 5 = 3145733 random bytes. The outcome is
    // checked right after `share`, so the callback must have run by then.
    void shareFiles() {
        m_files = {f->makeFile("a.txt", QByteArray("alpha")), f->makeFile("Zoë's <i>.pdf", 3000),
                   f->makeFile("c.bin", 3 * 1024 * 1024 + 5)};
        f->picker.paths = m_files;
        ShareError outcome;
        f->sender().share({}, false, [&outcome](const ShareError& error) { outcome = error; });
        QCOMPARE(outcome, ShareError::started());
    }

    // An unreadable file yields an empty array, which then fails the comparison with the
    // downloaded body.
    QByteArray fileBytes(int index) {
        QFile file(m_files.at(index));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // One request on a fresh connection from `from`.
    std::optional<RawHttpResponse> send(const QByteArray& method, const QByteArray& target,
                                        const QList<QByteArray>& headerLines = {},
                                        const QHostAddress& from = {}) {
        // A null `from` leaves the source address to the client; 5000 bounds the connect.
        RawHttpClient client;
        if (!client.connectTo(SenderFixture::kAddress, f->port(), 5000, from))
            return std::nullopt;
        // The request is written by hand, with only Host and the given lines, and a blank line
        // ends the headers.
        QByteArray request =
            method + ' ' + target + " HTTP/1.1\r\nHost: " + f->hostHeader() + "\r\n";
        for (const QByteArray& line : headerLines)
            request += line + "\r\n";
        client.send(request + "\r\n");
        return client.readResponse(30000);
    }

    // Asks for access as `name` and lets the user answer; the cookie line to send back, if any.
    QByteArray askForAccess(bool accept, const QByteArray& encodedName = "Zo%C3%AB") {
        // Kept open until after the prompt is answered, because the answer to this POST only comes
        // once the user decides.
        RawHttpClient client;
        if (!client.connectTo(SenderFixture::kAddress, f->port()))
            return {};
        client.send("POST /browser/access HTTP/1.1\r\nHost: " + f->hostHeader() +
                    "\r\nX-Visitor-Name: " + encodedName + "\r\nContent-Length: 0\r\n\r\n");
        // The prompt is filled asynchronously, so this polls until the request arrives.
        if (!QTest::qWaitFor([this] { return !f->prompt.requests.empty(); }))
            return {};
        f->prompt.requests.back()->answer(accept);
        // Cleared so later checks of an empty prompt list hold.
        f->prompt.requests.clear();
        const auto answer = client.readResponse();
        if (!answer || json(answer).value("accepted").toBool() != accept)
            return {};
        const QByteArray cookie = answer->header("Set-Cookie").value_or(QByteArray());
        // Only the part before the first ';' is kept, so the cookie's attributes are dropped and
        // the name=value pair is sent back as a request header.
        return cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie.split(';').first();
    }

private Q_SLOTS:
    // A new fixture per test function gives each one its own home, store, port and event list.
    void init() { f = std::make_unique<SenderFixture>(); }
    void cleanup() { f.reset(); }

    // A receiver of the protocol, whatever Accept it sends, gets exactly what it got before the
    // pages existed; only a browser's preference for HTML gets the page.
    void protocolAnswersStayExact_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("accept");
        // 4 targets times 5 Accept lines make 20 rows.
        for (const char* target : {"/dravnel-server", "/", "/getpaths", "/favicon.ico"}) {
            for (const char* accept :
                 {"Accept: */*", "Accept: application/json", "Accept: text/plain", "Accept: text/*",
                  "Accept: text/html;q=0.1, application/json"}) {
                QTest::addRow("%s %s", target, accept) << QByteArray(target) << QByteArray(accept);
            }
        }
        // Even with a browser's Accept, /getpaths and an information path with a query stay on the
        // protocol answer.
        QTest::newRow("browser asks for paths")
            << QByteArray("/getpaths") << QByteArray(kBrowserAccept);
        QTest::newRow("browser asks with a query")
            << QByteArray("/dravnel-server?x") << QByteArray(kBrowserAccept);
    }

    void protocolAnswersStayExact() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, accept);
        shareFiles();
        const auto plain = f->get(target);
        const auto withAccept = f->get(target, {accept});
        QVERIFY(plain && withAccept);
        // The raw bytes are compared whole, so any difference in headers or body fails.
        QCOMPARE(withAccept->raw, plain->raw);
        QCOMPARE(plain->header("Content-Type"), QByteArray("text/plain; charset=utf-8"));
    }

    void browsersGetThePage_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("information") << QByteArray("/dravnel-server");
        QTest::newRow("root") << QByteArray("/");
    }

    void browsersGetThePage() {
        QFETCH(QByteArray, target);
        shareFiles();
        const auto page = f->get(target, {kBrowserAccept});
        QVERIFY(page);
        QCOMPARE(page->header("Content-Type"), QByteArray("text/html; charset=utf-8"));
        QVERIFY(page->body.startsWith("<!DOCTYPE html>"));
        // Nothing inline: the policy allows scripts and styles only from the page's own files.
        QVERIFY(!page->body.contains("<script>"));
        QVERIFY(!page->body.contains("style="));
        QVERIFY(!page->body.contains(" on"));
        QVERIFY(!page->body.contains("http"));
    }

    // Every answer of the pages carries the policy and no sniffing, approved or not.
    void everyPageAnswerIsLocked_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("style") << QByteArray("GET") << QByteArray("/browser/style.css")
                               << QByteArray("text/css; charset=utf-8");
        QTest::newRow("script") << QByteArray("GET") << QByteArray("/browser/page.js")
                                << QByteArray("text/javascript; charset=utf-8");
        QTest::newRow("avatar") << QByteArray("GET") << QByteArray("/browser/avatar.png")
                                << QByteArray("image/png");
        QTest::newRow("info") << QByteArray("GET") << QByteArray("/browser/info")
                              << QByteArray("application/json; charset=utf-8");
        QTest::newRow("files") << QByteArray("GET") << QByteArray("/browser/files")
                               << QByteArray("application/json; charset=utf-8");
        // Without a token, a download asks for JSON rather than the file's bytes.
        QTest::newRow("download") << QByteArray("GET") << QByteArray("/browser/download/0")
                                  << QByteArray("application/json; charset=utf-8");
    }

    void everyPageAnswerIsLocked() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, type);
        shareFiles();
        const auto answer = send(method, target);
        QVERIFY(answer);
        QCOMPARE(answer->header("Content-Type"), type);
        QVERIFY(!answer->body.isEmpty());
        // Every route sets a policy that starts by forbidding everything by default.
        QVERIFY(answer->header("Content-Security-Policy")->startsWith("default-src 'none';"));
        QCOMPARE(answer->header("X-Content-Type-Options"), QByteArray("nosniff"));
        // No cookie is handed out without approval.
        QVERIFY(!answer->header("Set-Cookie"));
    }

    void strangersSeeOnlyPublicDetails() {
        shareFiles();
        const QJsonObject info = json(send("GET", "/browser/info"));
        QCOMPARE(info.value("name").toString(), QStringLiteral("Ann Sender"));
        QCOMPARE(info.value("filesCount").toInt(), 3);
        QCOMPARE(info.value("approved").toBool(), false);
        // The protocol receivers' access code, sent as if it were a visitor token; it must neither
        // grant access nor be echoed back.
        const QByteArray code = QByteArray::number(f->sender().randomSecretCode());
        for (const QByteArray target :
             {"/browser/files", "/browser/download/0", "/browser/download/2", "/browser/info"}) {
            const auto answer = send("GET", target, {"Cookie: dravnel_visitor=" + code});
            QVERIFY(answer);
            QVERIFY(!answer->body.contains(code));
            QVERIFY(!answer->body.contains("alpha"));
            QVERIFY(!answer->body.contains("a.txt"));
        }
    }

    void approvedVisitorDownloads() {
        shareFiles();
        const QByteArray cookie = askForAccess(true);
        QVERIFY(cookie.startsWith("Cookie: dravnel_visitor="));
        // The token is 32 characters after the cookie name.
        QCOMPARE(cookie.size(), qsizetype(strlen("Cookie: dravnel_visitor=") + 32));

        const QJsonObject list = json(send("GET", "/browser/files", {cookie}));
        QCOMPARE(list.value("approved").toBool(), true);
        const QJsonArray files = list.value("files").toArray();
        QCOMPARE(files.size(), 3);
        QCOMPARE(files[1].toObject().value("name").toString(), QStringLiteral("Zoë's <i>.pdf"));
        // 3 * 1024 * 1024 + 5 = 3145733 bytes.
        QCOMPARE(files[2].toObject().value("size").toInteger(), 3 * 1024 * 1024 + 5);

        for (int i = 0; i < 3; ++i) {
            const auto file = send("GET", "/browser/download/" + QByteArray::number(i), {cookie});
            QVERIFY(file);
            QCOMPARE(file->body, fileBytes(i));
            QCOMPARE(file->header("Content-Type"), QByteArray("application/octet-stream"));
            QVERIFY(file->header("Content-Security-Policy"));
            QCOMPARE(file->header("X-Content-Type-Options"), QByteArray("nosniff"));
            if (i == 1) {
                // The plain filename replaces ë with '_', while filename* carries the exact name
                // as percent-encoded UTF-8, including %27 for the quote and %3C and %3E for the
                // angle brackets.
                QCOMPARE(file->header("Content-Disposition"),
                         QByteArray("attachment; filename=\"Zo_'s <i>.pdf\"; "
                                    "filename*=UTF-8''Zo%C3%AB%27s%20%3Ci%3E.pdf"));
            }
        }
        // An index past the end gets the file route's own text, still under the policy.
        const auto missing = send("GET", "/browser/download/3", {cookie});
        // With three files, index 3 gets a message naming the valid range 0 to 2.
        QCOMPARE(missing->body,
                 QByteArray("File index 3 is out of range: valid indexes are 0 to 2"));
        QCOMPARE(missing->header("X-Content-Type-Options"), std::nullopt);
    }

    void approvalGoesThroughThePrompt() {
        shareFiles();
        RawHttpClient client;
        QVERIFY(client.connectTo(SenderFixture::kAddress, f->port()));
        // The name is percent-encoded UTF-8: it decodes to "<b>Zoë" and reaches the prompt as
        // text, markup and all.
        client.send("POST /browser/access HTTP/1.1\r\nHost: " + f->hostHeader() +
                    "\r\nX-Visitor-Name: %3Cb%3EZo%C3%AB\r\nContent-Length: 0\r\n\r\n");
        QVERIFY(QTest::qWaitFor([this] { return f->prompt.requests.size() == 1; }));
        QCOMPARE(f->prompt.requests[0]->receiverName(), QStringLiteral("<b>Zoë"));
        QCOMPARE(f->prompt.requests[0]->receiverOs(), QStringLiteral("browser"));

        // A second request from the same address while the first waits is denied at once.
        const auto second =
            send("POST", "/browser/access", {"X-Visitor-Name: again", "Content-Length: 0"});
        // The default `true` makes an answer without the field fail this comparison.
        QCOMPARE(json(second).value("accepted").toBool(true), false);
        QCOMPARE(f->prompt.requests.size(), size_t(1));

        // The first connection's answer was held back until now.
        f->prompt.requests[0]->answer(true);
        const auto answer = client.readResponse();
        QVERIFY(answer);
        const QByteArray cookie = *answer->header("Set-Cookie");
        // HttpOnly hides the token from page scripts, and SameSite=Strict keeps other sites'
        // requests from carrying it.
        QVERIFY(cookie.endsWith("; Path=/; HttpOnly; SameSite=Strict"));
        // Never the access code of the protocol's receivers.
        QVERIFY(!answer->raw.contains(QByteArray::number(f->sender().randomSecretCode())));
    }

    // What another web site can make a browser send (a form post, without the page's header)
    // raises no dialog.
    void formOfAnotherSiteRaisesNoDialog() {
        shareFiles();
        // A form post carries no X-Visitor-Name header and shows another site's Origin.
        const auto answer = send("POST", "/browser/access",
                                 {"Content-Type: application/x-www-form-urlencoded",
                                  "Origin: http://elsewhere.example", "Content-Length: 0"});
        QVERIFY(answer);
        QCOMPARE(json(answer).value("accepted").toBool(true), false);
        QVERIFY(f->prompt.requests.empty());
    }

    void deniedVisitorGetsNothing() {
        shareFiles();
        // A refused request yields `accepted` false and no cookie, so the helper returns empty.
        QCOMPARE(askForAccess(false), QByteArray());
        // `askForAccess` cleared the answered request, and the refusal must not raise a second
        // one.
        QVERIFY(f->prompt.requests.empty());
    }

    void tokenIsBoundToItsAddress() {
        shareFiles();
        const QByteArray cookie = askForAccess(true);
        QVERIFY(!cookie.isEmpty());
        // The same token, sent from the second loopback address.
        const auto elsewhere = send("GET", "/browser/download/0", {cookie}, kOtherVisitor);
        QVERIFY(elsewhere);
        // The download route answers with JSON marking the visitor unapproved instead of the file.
        QCOMPARE(json(elsewhere).value("approved").toBool(true), false);
        QVERIFY(!elsewhere->body.contains("alpha"));
    }

    void tokenEndsWithTheShare() {
        shareFiles();
        const QByteArray cookie = askForAccess(true);
        QVERIFY(!cookie.isEmpty());
        // Closing the server and sharing again starts a new share; the old token must not carry
        // over.
        f->sender().closeServer();
        shareFiles();
        const auto answer = send("GET", "/browser/files", {cookie});
        QCOMPARE(json(answer).value("approved").toBool(true), false);
    }

    // A visitor is listed from its approval on, then with what it has, and done once every
    // file was served to it in full.
    void browserVisitorsAppearFromTheirApproval() {
        shareFiles();
        const QByteArray cookie = askForAccess(true);
        auto& receivers = f->receivers;
        // Reads the front entry anew on each call, so polling sees updated counts.
        const auto status = [&receivers] {
            const auto& [id, entry] = receivers.receiverData().front();
            return ReceiverDataController::statusText(entry, receivers.filesReceived(id), false);
        };
        QCOMPARE(receivers.receiverData().size(), size_t(1));
        const auto& [id, entry] = receivers.receiverData().front();
        // Browser visitors get ids starting with "browser-", unlike the protocol's receivers.
        QVERIFY(id.startsWith(QStringLiteral("browser-")));
        QCOMPARE(entry.hostName, QStringLiteral("Zoë"));
        QCOMPARE(entry.os, QStringLiteral("browser"));
        QCOMPARE(entry.filesCount, 3);
        QVERIFY(!entry.isCompleted);
        QCOMPARE(status(), QStringLiteral("Approved, waiting"));

        QCOMPARE(send("GET", "/browser/download/1", {cookie})->body, fileBytes(1));
        // The receiver list updates after the file is served, so this polls until the count shows.
        QVERIFY(
            QTest::qWaitFor([&] { return status() == QStringLiteral("1 of 3 files downloaded"); }));
        // A download updates the visitor's entry rather than adding one.
        QCOMPARE(receivers.receiverData().size(), size_t(1));

        QCOMPARE(send("GET", "/browser/download/0", {cookie})->body, fileBytes(0));
        QCOMPARE(send("GET", "/browser/download/2", {cookie})->body, fileBytes(2));
        // Completion is marked only after all three files were served, in any order.
        QVERIFY(QTest::qWaitFor(
            [&receivers] { return receivers.receiverData().front().second.isCompleted; }));
        QCOMPARE(receivers.receiverData().size(), size_t(1));
        QCOMPARE(status(), QStringLiteral("All files sent"));
    }

    void textShareShowsTheText() {
        // Markup and a non-ASCII sign, which must come back unchanged as a JSON string.
        f->sender().setSharedText(QStringLiteral("<script>alert(1)</script> ✓"));
        ShareError outcome;
        // An empty path list with `true` shares the text set above instead of files.
        f->sender().share({}, true, [&outcome](const ShareError& error) { outcome = error; });
        QCOMPARE(outcome, ShareError::started());
        const QByteArray cookie = askForAccess(true);
        const QJsonObject list = json(send("GET", "/browser/files", {cookie}));
        QCOMPARE(list.value("type").toString(), QStringLiteral("raw_text"));
        QCOMPARE(list.value("text").toString(), QStringLiteral("<script>alert(1)</script> ✓"));
        // Handed the text, the visitor is done.
        QCOMPARE(f->receivers.receiverData().size(), size_t(1));
        // The visitor is marked complete just by listing the share, with no download.
        QVERIFY(f->receivers.receiverData().front().second.isCompleted);
    }
};

QTEST_GUILESS_MAIN(TestBrowserPages)
#include "test_browser_pages.moc"
