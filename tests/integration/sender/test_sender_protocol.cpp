// The sender's server on a loopback address, spoken to byte for byte as a receiver would.

#include "controllers/receiver_data_controller.h"
#include "methods/history.h"
#include "methods/network.h"
#include "models/share_error_model.h"
#include "sender_fixture.h"
#include "services/send/sender_service.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace dravnel;
using namespace dravnel::test;

namespace {

// Checks the sender's server byte for byte: SenderFixture starts a share, and each case sends raw
// requests over RawHttpClient and compares status lines, headers and bodies with literal answers
// built by textAnswer. shareFiles and shareText start a share and store its secret code in m_code,
// which every code-guarded route needs. m_files keeps the paths that shareThreeFiles made, so
// fileBytes can read the expected content back. Approvals wait in f->prompt until the case answers
// them; progress reaches f->receivers, which lastStatus reads. kRefusal is the body that each
// refusal checked here carries.
constexpr char kRefusal[] = "Wrong secret-code.dravnel-server denied access";

// The whole raw answer to a plain-text reply; Content-Length is the body's byte count, so an empty
// body gives "Content-Length: 0".
QByteArray textAnswer(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Writes each byte of the test avatar as a decimal number in a JSON array, the form the server
// information carries; empty if the resource cannot be opened.
QByteArray avatarJson() {
    QFile file(QStringLiteral(":/assets/test/avatar.png"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList numbers;
    for (const char byte : file.readAll())
        numbers.append(QByteArray::number(quint8(byte)));
    return '[' + numbers.join(',') + ']';
}

// An access request's headers; os defaults to windows.
QList<QByteArray> accessHeaders(const QByteArray& name, const QByteArray& os = "windows") {
    return {"receiver-name: " + name, "os: " + os, "avatar: [1, 2, 3]"};
}

// A progress report's headers in this order; dropping the first element, as progressReports does,
// leaves a report without its receiverID.
QList<QByteArray> report(const QByteArray& id, const QByteArray& file, const QByteArray& done) {
    return {"receiverID: " + id, "os: windows", "hostName: Bob", "currentFile: " + file,
            "isCompleted: " + done};
}

} // namespace

class TestSenderProtocol : public QObject {
    Q_OBJECT

    std::unique_ptr<SenderFixture> f;
    // The paths of the current share, in the order the picker gave them, which is also their
    // download index.
    QStringList m_files;
    // The decimal secret code of the latest share, refreshed by every shareFiles and shareText
    // call.
    QByteArray m_code;

    // The picker hands these paths to the share; the code is read only after the share has
    // started.
    ShareError shareFiles(const QStringList& files) {
        f->picker.paths = files;
        ShareError outcome;
        f->sender().share({}, false, [&outcome](const ShareError& error) { outcome = error; });
        m_code = QByteArray::number(f->sender().randomSecretCode());
        return outcome;
    }

    ShareError shareText(const QString& text) {
        f->sender().setSharedText(text);
        ShareError outcome;
        f->sender().share({}, true, [&outcome](const ShareError& error) { outcome = error; });
        m_code = QByteArray::number(f->sender().randomSecretCode());
        return outcome;
    }

    // A five-byte text file, a 3000-byte file with a space in its name, and one of 5 MiB plus 17
    // bytes, large enough that a download takes many writes.
    void shareThreeFiles() {
        m_files = {f->makeFile("a.txt", QByteArray("alpha")), f->makeFile("b c.pdf", 3000),
                   f->makeFile("c.bin", 5 * 1024 * 1024 + 17)};
        QCOMPARE(shareFiles(m_files), ShareError::started());
    }

    // The file as it is now on disk; empty if it cannot be opened.
    QByteArray fileBytes(int index) {
        QFile file(m_files.at(index));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // One request from `source` on a fresh connection; the body as it came.
    QByteArray from(const QHostAddress& source, const QByteArray& target,
                    const QList<QByteArray>& headers = {}) {
        // The client binds to source, so the server sees the request as coming from that
        // receiver's address.
        RawHttpClient client;
        if (!client.connectTo(SenderFixture::kAddress, f->port(), 5000, source))
            return "(no connection)";
        client.get(target, f->hostHeader(), headers);
        const auto answer = client.readResponse();
        return answer ? answer->body : QByteArray("(no answer)");
    }

    // The status line of the receivers list's last entry.
    QString lastStatus(bool isRawText = false) const {
        // The text the receivers list shows for its last entry, with the count of files served in
        // full to that entry's id.
        const auto& controller = f->receivers;
        if (controller.receiverData().empty())
            return QStringLiteral("(none)");
        const auto& [id, entry] = controller.receiverData().back();
        return ReceiverDataController::statusText(entry, controller.filesReceived(id), isRawText);
    }

private Q_SLOTS:
    void init() { f = std::make_unique<SenderFixture>(); }
    void cleanup() { f.reset(); }

    // The server information answer, compared in full, including its headers.
    void serverInformationIsExact() {
        shareThreeFiles();
        const auto answer = f->get("/dravnel-server");
        QVERIFY(answer);
        // The fields appear in this exact order and spacing, so any change in either fails the raw
        // comparison.
        const QByteArray info = "{\"ip\":\"127.0.0.9\",\"port\":" + QByteArray::number(f->port()) +
                                ",\"host\":\"Ann Sender\",\"os\":\"linux\",\"version\":\"Test "
                                "OS 1.0\",\"files-count\":3,\"avatar\":" +
                                avatarJson() + ",\"type\":\"file\"}";
        QCOMPARE(answer->raw, textAnswer(info));
        QCOMPARE(f->sender().skarvelURL(),
                 QStringLiteral("http://127.0.0.9:%1/dravnel-server").arg(f->port()));
    }

    // The routes that need no code, and the type and text routes under the code, each compared as
    // a whole answer.
    void fixedEndpointsAreExact() {
        shareThreeFiles();
        QByteArray paths = "{\"paths\":[";
        for (const QString& file : m_files)
            paths += '"' + file.toUtf8() + "\",";
        // Drops the comma after the last path.
        paths.chop(1);
        paths += "],\"isApk\":false}";
        QCOMPARE(f->get("/getpaths")->raw, textAnswer(paths));
        // The favicon route answers empty text, not the refusal.
        QCOMPARE(f->get("/favicon.ico")->raw, textAnswer(""));
        QCOMPARE(f->get("/" + m_code + "/data/type")->raw, textAnswer("{\"type\":\"file\"}"));
        // On a file share the text route answers an empty raw_text.
        QCOMPARE(f->get("/" + m_code + "/text")->raw, textAnswer("{\"raw_text\":\"\"}"));
    }

    // A Host that names a host name, another address or no port; a query on a fixed route; a wrong
    // code; and an unknown path are all refused. An empty host means the fixture's own Host
    // header.
    void refusals_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("host name")
            << QByteArray("/dravnel-server") << QByteArray("sender-machine:PORT");
        QTest::newRow("another address")
            << QByteArray("/dravnel-server") << QByteArray("127.0.0.1:PORT");
        QTest::newRow("address without port") << QByteArray("/getpaths") << QByteArray("127.0.0.9");
        QTest::newRow("query on info") << QByteArray("/dravnel-server?x=1") << QByteArray();
        QTest::newRow("query on paths") << QByteArray("/getpaths?") << QByteArray();
        QTest::newRow("wrong code") << QByteArray("/1000000/0") << QByteArray();
        QTest::newRow("unknown path") << QByteArray("/index.html") << QByteArray();
        QTest::newRow("type with wrong code") << QByteArray("/1000000/data/type") << QByteArray();
    }

    void refusals() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, host);
        shareThreeFiles();
        // The rows use 1000000 as the wrong code, which would be right if that code was drawn.
        if (m_code == "1000000")
            QSKIP("the drawn code happens to be the wrong one of this table");
        // nullopt keeps the fixture's Host header; otherwise the row's host is used with its port
        // filled in.
        const auto answer = f->get(
            target, {},
            host.isEmpty() ? std::nullopt
                           : std::optional(host.replace("PORT", QByteArray::number(f->port()))));
        QVERIFY(answer);
        QCOMPARE(answer->raw, textAnswer(kRefusal));
    }

    // Downloads by index under the code, with attachment headers that name the file.
    void downloadsByIndex() {
        shareThreeFiles();
        const auto third = f->get("/" + m_code + "/2");
        QVERIFY(third);
        const QByteArray bytes = fileBytes(2);
        // The raw answer minus the body is the header block; header names keep the case shown
        // here.
        QCOMPARE(third->raw.left(third->raw.size() - third->body.size()),
                 "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                 "Content-Transfer-Encoding: Binary\r\nContent-disposition: attachment; "
                 "filename=c.bin\r\nContent-length: " +
                     QByteArray::number(bytes.size()) + "\r\n\r\n");
        QCOMPARE(third->body, bytes);

        const auto first = f->get("/" + m_code + "/0");
        QCOMPARE(first->body, QByteArray("alpha"));
        // Index 0 is the first file the picker listed.
        QCOMPARE(first->header("Content-disposition"), QByteArray("attachment; filename=a.txt"));

        // Any path whose last two pieces are the code and an index.
        QCOMPARE(f->get("/x/" + m_code + "/1")->body, fileBytes(1));
    }

    // An index past the last file, a non-number, an encoded path and an index with a query each
    // get their own message instead of the refusal.
    void downloadFailuresAnswerTheirText_data() {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("past the end")
            << QByteArray("3") << "File index 3 is out of range: valid indexes are 0 to 2";
        QTest::newRow("no number")
            << QByteArray("x") << "Invalid file index \"x\": not a whole number";
        QTest::newRow("path in the index")
            << QByteArray("..%2F..%2Fetc%2Fpasswd")
            << "Invalid file index \"..%2F..%2Fetc%2Fpasswd\": not a whole number";
        QTest::newRow("query") << QByteArray("0?a")
                               << "Invalid file index \"0?a\": not a whole number";
    }

    // The failure text comes back as a normal 200 plain-text answer.
    void downloadFailuresAnswerTheirText() {
        QFETCH(QByteArray, index);
        QFETCH(QString, text);
        shareThreeFiles();
        const auto answer = f->get("/" + m_code + "/" + index);
        QVERIFY(answer);
        QCOMPARE(answer->raw, textAnswer(text.toUtf8()));
    }

    // The share keeps the path, so the file is opened only at download time and the failure text
    // carries the file system's message.
    void deletedFileAnswersTheFileSystemsText() {
        shareThreeFiles();
        QVERIFY(QFile::remove(m_files[1]));
        const auto answer = f->get("/" + m_code + "/1");
        QCOMPARE(answer->raw,
                 textAnswer("Cannot open " + m_files[1].toUtf8() + ": No such file or directory"));
    }

    // A text share: quotes, a newline and a non-ASCII character are escaped as JSON in the text
    // route.
    void textShare() {
        QCOMPARE(shareText(QStringLiteral("Hello \"there\"\nsecond line ✓")),
                 ShareError::started());
        // A text share has no paths.
        QCOMPARE(f->get("/getpaths")->raw, textAnswer("{\"paths\":[],\"isApk\":false}"));
        QCOMPARE(
            f->get("/" + m_code + "/text")->raw,
            textAnswer(QString::fromUtf8("{\"raw_text\":\"Hello \\\"there\\\"\\nsecond line ✓\"}")
                           .toUtf8()));
        // The type route and the server information both say raw_text, and the file count is 0.
        QCOMPARE(f->get("/" + m_code + "/data/type")->raw, textAnswer("{\"type\":\"raw_text\"}"));
        QVERIFY(f->get("/dravnel-server")
                    ->body.endsWith(",\"files-count\":0,\"avatar\":" + avatarJson() +
                                    ",\"type\":\"raw_text\"}"));
        // A file index on a text share explains that the share has no files.
        QCOMPARE(f->get("/" + m_code + "/0")->body,
                 QByteArray("File index 0 is out of range: this share has no files"));

        // An approved access request on a text share gets the code and the raw_text type.
        auto client = f->connect();
        client->get("/get-code", f->hostHeader(), accessHeaders("Bob"));
        QVERIFY(QTest::qWaitFor([this] { return f->prompt.requests.size() == 1; }));
        f->prompt.requests[0]->answer(true);
        QCOMPARE(client->readResponse()->body,
                 "{\"code\":" + m_code + ",\"accepted\":true,\"type\":\"raw_text\"}");
    }

    // Two requests from two addresses wait at the prompt together, and other requests are served
    // meanwhile.
    void twoApprovalsWaitAtOnce() {
        shareThreeFiles();
        // Two receivers, so two addresses.
        auto first = f->connect();
        auto second = std::make_unique<RawHttpClient>();
        QVERIFY(second->connectTo(SenderFixture::kAddress, f->port(), 5000,
                                  QHostAddress(QStringLiteral("127.0.0.4"))));
        first->get("/get-code", f->hostHeader(), accessHeaders("Bob", "windows"));
        second->get("/get-code", f->hostHeader(), accessHeaders("Eve", "linux"));
        // Both are queued, in the order they were sent.
        QVERIFY(QTest::qWaitFor([this] { return f->prompt.requests.size() == 2; }));
        QCOMPARE(f->prompt.requests[0]->receiverName(), QStringLiteral("Bob"));
        QCOMPARE(f->prompt.requests[0]->receiverOs(), QStringLiteral("windows"));
        QCOMPARE(f->prompt.requests[1]->receiverName(), QStringLiteral("Eve"));
        QCOMPARE(f->prompt.requests[1]->receiverOs(), QStringLiteral("linux"));

        // While both wait, everything else is served, downloads included.
        QCOMPARE(f->get("/getpaths")->body.left(10), QByteArray("{\"paths\":["));
        // A full download goes through while both questions are open.
        QCOMPARE(f->get("/" + m_code + "/2")->body, fileBytes(2));

        // Answered in reverse order: each connection still gets its own answer.
        f->prompt.requests[1]->answer(false);
        f->prompt.requests[0]->answer(true);
        QCOMPARE(first->readResponse()->raw,
                 textAnswer("{\"code\":" + m_code + ",\"accepted\":true,\"type\":\"file\"}"));
        QCOMPARE(second->readResponse()->raw, textAnswer("{\"code\":-1,\"accepted\":false}"));
    }

    // Every approved receiver gets the same code of the share.
    void approvedReceiversShareTheCode() {
        shareThreeFiles();
        for (const char* name : {"Bob", "Eve"}) {
            auto client = f->connect();
            client->get("/get-code", f->hostHeader(), accessHeaders(name));
            QVERIFY(QTest::qWaitFor([this] { return !f->prompt.requests.empty(); }));
            f->prompt.requests.back()->answer(true);
            // Clearing the list makes the next request the only one in it.
            f->prompt.requests.clear();
            QCOMPARE(client->readResponse()->body,
                     "{\"code\":" + m_code + ",\"accepted\":true,\"type\":\"file\"}");
        }
    }

    // The access request stays unanswered while a large download runs to its end.
    void downloadRunsWhileAnApprovalWaits() {
        shareThreeFiles();
        auto asking = f->connect();
        asking->get("/get-code", f->hostHeader(), accessHeaders("Bob"));
        QVERIFY(QTest::qWaitFor([this] { return f->prompt.requests.size() == 1; }));
        auto downloading = f->connect();
        // A 64 KiB read buffer slows the client's reading, so the download is still under way
        // while the checks below run.
        downloading->socket().setReadBufferSize(64 * 1024);
        downloading->get("/" + m_code + "/2", f->hostHeader());
        QVERIFY(QTest::qWaitFor([&] {
            downloading->readAvailable();
            // Waits until more than 1 MiB has come in.
            return downloading->pending().size() > 1024 * 1024;
        }));
        // A buffer size of 0 removes the limit, so the rest can arrive.
        downloading->socket().setReadBufferSize(0);
        QCOMPARE(downloading->readResponse(30000)->body, fileBytes(2));
        // The download finished without answering the question.
        QVERIFY(!f->prompt.requests[0]->isAnswered());
        f->prompt.requests[0]->answer(false);
        QCOMPARE(asking->readResponse()->body, QByteArray("{\"code\":-1,\"accepted\":false}"));
    }

    // A receiver that disconnects while its question is open makes the request emit abandoned.
    void receiverLeavingWhileItsApprovalWaits() {
        shareThreeFiles();
        auto client = f->connect();
        client->get("/get-code", f->hostHeader(), accessHeaders("Bob"));
        QVERIFY(QTest::qWaitFor([this] { return f->prompt.requests.size() == 1; }));
        const ApprovalRequestPtr request = f->prompt.requests[0];
        QSignalSpy abandoned(request.get(), &ApprovalRequest::abandoned);
        // An abort drops the connection at once, with no orderly close.
        client->socket().abort();
        QVERIFY(abandoned.wait());
        QVERIFY(request->isAbandoned());
        request->answer(true); // the dialog answered late: goes nowhere
        // The server goes on answering after the late answer.
        QCOMPARE(f->get("/getpaths")->body.left(10), QByteArray("{\"paths\":["));
    }

    // A resuming receiver's Range: the part it asks for, or the standard answer when it cannot
    // have it; never a wrong byte.
    void rangesOfADownload_data() {
        QTest::addColumn<QList<QByteArray>>("headers");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last"); // -1: no body of the file
        QTest::addColumn<QByteArray>("contentRange");
        // The size of the third file.
        const qint64 size = 5 * 1024 * 1024 + 17;
        const QByteArray total = QByteArray::number(size);
        const QByteArray ok = "HTTP/1.1 200 OK";
        const QByteArray partial = "HTTP/1.1 206 Partial Content";
        const QByteArray beyond = "HTTP/1.1 416 Range Not Satisfiable";
        // An open end runs to the last byte, size minus 1.
        QTest::newRow("open end") << QList<QByteArray>{"Range: bytes=1000000-"} << partial
                                  << qint64(1000000) << size - 1
                                  << "bytes 1000000-" + QByteArray::number(size - 1) + "/" + total;
        // A lowercase header name works the same.
        QTest::newRow("closed") << QList<QByteArray>{"range: bytes=3-9"} << partial << qint64(3)
                                << qint64(9) << "bytes 3-9/" + total;
        // A suffix takes the last 17 bytes: with a size of 5242897 that is bytes 5242880 to
        // 5242896.
        QTest::newRow("suffix") << QList<QByteArray>{"Range: bytes=-17"} << partial << size - 17
                                << size - 1
                                << "bytes " + QByteArray::number(size - 17) + "-" +
                                       QByteArray::number(size - 1) + "/" + total;
        QTest::newRow("at the end") << QList<QByteArray>{"Range: bytes=" + total + "-"} << beyond
                                    << qint64(0) << qint64(-1) << "bytes */" + total;
        // A start too large for 64 bits gets the same 416.
        QTest::newRow("huge") << QList<QByteArray>{"Range: bytes=99999999999999999999999-"}
                              << beyond << qint64(0) << qint64(-1) << "bytes */" + total;
        // A start after its end is ignored, and the whole file comes with 200 and no
        // Content-Range.
        QTest::newRow("malformed")
            << QList<QByteArray>{"Range: bytes=9-3"} << ok << qint64(0) << size - 1 << QByteArray();
        QTest::newRow("garbage") << QList<QByteArray>{"Range: bytes=zz-%00"} << ok << qint64(0)
                                 << size - 1 << QByteArray();
        // Several ranges are not served as parts: the whole file comes with 200.
        QTest::newRow("several ranges") << QList<QByteArray>{"Range: bytes=0-1,4-5"} << ok
                                        << qint64(0) << size - 1 << QByteArray();
        // Two Range headers give the whole file.
        QTest::newRow("two headers") << QList<QByteArray>{"Range: bytes=10-", "Range: bytes=20-"}
                                     << ok << qint64(0) << size - 1 << QByteArray();
        // With If-Range present the whole file is sent.
        QTest::newRow("if-range") << QList<QByteArray>{"Range: bytes=10-", "If-Range: \"x\""} << ok
                                  << qint64(0) << size - 1 << QByteArray();
    }

    // Each row is checked for its status, Content-Range and body, then the same connection is used
    // again.
    void rangesOfADownload() {
        QFETCH(QList<QByteArray>, headers);
        QFETCH(QByteArray, status);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(QByteArray, contentRange);
        shareThreeFiles();
        auto client = f->connect();
        client->get("/" + m_code + "/2", f->hostHeader(), headers);
        const auto answer = client->readResponse();
        QVERIFY(answer);
        QCOMPARE(answer->statusLine, status);
        QCOMPARE(answer->header("Content-Range").value_or(QByteArray()), contentRange);
        // A 416 carries no file body and no attachment header.
        if (last < 0) {
            QVERIFY(answer->body.isEmpty());
            QVERIFY(!answer->header("Content-disposition"));
        } else {
            // A Range request's answer carries Accept-Ranges, which the plain request that follows
            // does not get.
            QCOMPARE(answer->header("Accept-Ranges"), QByteArray("bytes"));
            QCOMPARE(answer->header("Content-length"), QByteArray::number(last - first + 1));
            // The body is exactly bytes first to last of the file.
            QCOMPARE(answer->body, fileBytes(2).mid(first, last - first + 1));
            QCOMPARE(answer->header("Content-Type"), QByteArray("application/octet-stream"));
        }
        // The connection still serves the next request as before.
        client->get("/" + m_code + "/0", f->hostHeader());
        const auto next = client->readResponse();
        QVERIFY(next);
        QCOMPARE(next->body, QByteArray("alpha"));
        QVERIFY(!next->header("Accept-Ranges"));
    }

    void rangeOfAnEmptyFileAndOfAMissingOne() {
        m_files = {f->makeFile("empty.bin", QByteArray()), f->makeFile("gone.bin", 10)};
        QCOMPARE(shareFiles(m_files), ShareError::started());
        auto client = f->connect();
        client->get("/" + m_code + "/0", f->hostHeader(), {"Range: bytes=0-"});
        auto answer = client->readResponse();
        QVERIFY(answer);
        QCOMPARE(answer->statusLine, QByteArray("HTTP/1.1 416 Range Not Satisfiable"));
        QCOMPARE(answer->header("Content-Range"), QByteArray("bytes */0"));
        // A vanished file answers its failure text, as without a Range.
        QVERIFY(QFile::remove(m_files[1]));
        // A Range request for a file that has since been removed gets the same failure text as a
        // plain request.
        client->get("/" + m_code + "/1", f->hostHeader(), {"Range: bytes=2-"});
        answer = client->readResponse();
        QVERIFY(answer);
        QCOMPARE(answer->raw,
                 textAnswer("Cannot open " + m_files[1].toUtf8() + ": No such file or directory"));
    }

    // A receiver that drops after about 100 KiB leaves the server able to serve the same file
    // whole to the next request.
    void receiverLeavingMidDownload() {
        shareThreeFiles();
        auto client = f->connect();
        client->socket().setReadBufferSize(64 * 1024);
        client->get("/" + m_code + "/2", f->hostHeader());
        QVERIFY(QTest::qWaitFor([&] {
            client->readAvailable();
            return client->pending().size() > 100 * 1024;
        }));
        client->socket().abort();
        client.reset();
        QCOMPARE(f->get("/" + m_code + "/2")->body, fileBytes(2));
    }

    // An avatar header of about 600 KiB is still read in full, and the request reaches the prompt.
    void accessRequestWithALargeAvatar() {
        shareThreeFiles();
        QByteArray avatar = "avatar: [";
        // Appends numbers 0 to 255 in turn, each with a comma, until the header passes 600 KiB.
        for (int i = 0; avatar.size() < 600 * 1024; ++i)
            avatar += QByteArray::number(i % 256) + ", ";
        avatar += "0]";
        auto client = f->connect();
        client->get("/get-code", f->hostHeader(), {"receiver-name: Bob", "os: windows", avatar});
        QVERIFY(QTest::qWaitFor([this] { return f->prompt.requests.size() == 1; }));
        QCOMPARE(f->prompt.requests[0]->receiverName(), QStringLiteral("Bob"));
        f->prompt.requests[0]->answer(true);
        QCOMPARE(client->readResponse()->body,
                 "{\"code\":" + m_code + ",\"accepted\":true,\"type\":\"file\"}");
    }

    // A request lacking its name or its os is refused without ever reaching the prompt.
    void accessRequestWithoutItsHeadersIsDenied_data() {
        QTest::addColumn<QList<QByteArray>>("headers");
        QTest::newRow("no name") << QList<QByteArray>{"os: windows"};
        QTest::newRow("no os") << QList<QByteArray>{"receiver-name: Bob"};
    }

    void accessRequestWithoutItsHeadersIsDenied() {
        QFETCH(QList<QByteArray>, headers);
        shareThreeFiles();
        QCOMPARE(f->get("/get-code", headers)->body,
                 QByteArray("{\"code\":-1,\"accepted\":false}"));
        QVERIFY(f->prompt.requests.empty());
    }

    // Progress reports: valid ones update the receivers list by id; a file outside the share or a
    // missing header is ignored.
    void progressReports() {
        shareThreeFiles();
        auto& controller = f->receivers;
        QSignalSpy reported(&f->sender(), &SenderService::reportReceived);
        // Each report is answered with empty text.
        QCOMPARE(f->get("/receiver-data", report("7", "2", "false"))->raw, textAnswer(""));
        QCOMPARE(f->get("/receiver-data", report("9", "1", "false"))->raw, textAnswer(""));
        QCOMPARE(f->get("/receiver-data", report("7", "0", "true"))->raw, textAnswer(""));
        // Ignored: a file that is not in the share, a missing header.
        QCOMPARE(f->get("/receiver-data", report("8", "4", "false"))->raw, textAnswer(""));
        // Dropping the first element removes the receiverID header.
        QCOMPARE(f->get("/receiver-data", report("8", "1", "false").mid(1))->raw, textAnswer(""));
        // Only the three valid reports were emitted.
        QCOMPARE(reported.count(), 3);
        const auto& entries = controller.receiverData();
        // The second report from id 7 replaced its entry, so there are two entries, not three.
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries[0].first, QStringLiteral("7"));
        // currentFile counts from 1: report 1 names a.txt, the first file, while 0 with completion
        // names no file; 3 is the share's file count.
        QCOMPARE(entries[0].second, (ReceiverReport{"Bob", "windows", "", 0, 3, true}));
        QCOMPARE(entries[1].first, QStringLiteral("9"));
        QCOMPARE(entries[1].second, (ReceiverReport{"Bob", "windows", "a.txt", 1, 3, false}));
    }

    // The receivers line counts only files served in full to the receiver's address, and the count
    // rises again when the rest of a file is served later.
    void receiversLineCountsTheFilesServedInFull() {
        shareThreeFiles();
        const QHostAddress receiver(QStringLiteral("127.0.0.5"));
        const QByteArray files = "/" + m_code + "/";
        from(receiver, "/receiver-data", report("7", "1", "false"));
        QCOMPARE(from(receiver, files + "0"), QByteArray("alpha"));
        from(receiver, "/receiver-data", report("7", "2", "false"));
        // Cancelled after a part: what it got so far is all that was served.
        QCOMPARE(from(receiver, files + "1", {"Range: bytes=0-999"}), fileBytes(1).left(1000));
        // The first two requests gave file 0 in full but only 1000 of file 1's 3000 bytes.
        from(receiver, "/receiver-data", report("7", "3", "false"));
        QCOMPARE(from(receiver, files + "2"), fileBytes(2));
        from(receiver, "/receiver-data", report("7", "0", "true"));
        // A partial file counts as skipped: 2 of 3 received, 1 skipped.
        QTRY_COMPARE(lastStatus(), QStringLiteral("2 of 3 files received, 1 skipped"));

        // Restarted: under way again, then complete once the rest has been served.
        from(receiver, "/receiver-data", report("7", "2", "false"));
        // A new report puts the entry back under way, naming the second file.
        QCOMPARE(lastStatus(), QStringLiteral("Sending 'b c.pdf' (2 out of 3 files)"));
        // The other 2000 bytes complete file 1, so all three have now been served in full.
        QCOMPARE(from(receiver, files + "1", {"Range: bytes=1000-"}), fileBytes(1).mid(1000));
        QTRY_COMPARE(lastStatus(), QStringLiteral("All files sent"));
    }

    // A download cut off by its receiver counts nothing, and resuming it from where it stopped
    // counts the file once.
    void fileResumedAfterItsReceiverLeftCountsOnceWhole() {
        shareThreeFiles();
        const QHostAddress receiver(QStringLiteral("127.0.0.5"));
        const QByteArray files = "/" + m_code + "/";
        qint64 got = 0;
        {
            RawHttpClient leaving;
            QVERIFY(leaving.connectTo(SenderFixture::kAddress, f->port(), 5000, receiver));
            leaving.get(files + "2", f->hostHeader());
            QVERIFY(QTest::qWaitFor([&leaving] {
                leaving.readAvailable();
                return leaving.pending().size() > 64 * 1024;
            }));
            // got is the body bytes received: the data after the blank line that ends the headers,
            // so the header block plus its four end bytes is left out.
            got = leaving.pending().size() - (leaving.pending().indexOf("\r\n\r\n") + 4);
        } // gone part way through
        from(receiver, "/receiver-data", report("7", "0", "true"));
        // Nothing was served in full: 0 of 3, 3 skipped.
        QTRY_COMPARE(lastStatus(), QStringLiteral("0 of 3 files received, 3 skipped"));

        // Restarted from what had arrived: the two answers together cover the file.
        from(receiver, "/receiver-data", report("7", "3", "false"));
        // A range starting at got serves the rest, and the two parts together cover the file.
        QCOMPARE(from(receiver, files + "2", {"Range: bytes=" + QByteArray::number(got) + "-"}),
                 fileBytes(2).mid(got));
        QTRY_COMPARE(lastStatus(), QStringLiteral("1 of 3 files received, 2 skipped"));
    }

    // File 1 goes to another address, so it does not count for this receiver until that receiver
    // fetches it from its own address.
    void receiversLineSaysAllOnlyForItsOwnAddress() {
        shareThreeFiles();
        const QHostAddress receiver(QStringLiteral("127.0.0.5"));
        const QHostAddress other(QStringLiteral("127.0.0.6"));
        const QByteArray files = "/" + m_code + "/";
        for (int index = 0; index < 3; ++index)
            QCOMPARE(from(index == 1 ? other : receiver, files + QByteArray::number(index)),
                     fileBytes(index));
        from(receiver, "/receiver-data", report("7", "0", "true"));
        QTRY_COMPARE(lastStatus(), QStringLiteral("2 of 3 files received, 1 skipped"));
        QCOMPARE(from(receiver, files + "1"), fileBytes(1));
        QTRY_COMPARE(lastStatus(), QStringLiteral("All files sent"));
    }

    // A text share adds its receiver to the list only once the text has been fetched from the
    // approved address, under an id made of "text-" and that address.
    void textShareListsTheReceiverOnceItFetchedTheText() {
        QCOMPARE(shareText(QStringLiteral("hi")), ShareError::started());
        const auto& controller = f->receivers;
        QSignalSpy reported(&f->sender(), &SenderService::reportReceived);
        const QHostAddress receiver(QStringLiteral("127.0.0.5"));
        RawHttpClient asking;
        QVERIFY(asking.connectTo(SenderFixture::kAddress, f->port(), 5000, receiver));
        asking.get("/get-code", f->hostHeader(), accessHeaders("Cy"));
        QVERIFY(QTest::qWaitFor([this] { return f->prompt.requests.size() == 1; }));
        f->prompt.requests[0]->answer(true);
        QVERIFY(asking.readResponse());
        // Approved but not fetched: nothing to show yet.
        QVERIFY(controller.receiverData().empty());

        QCOMPARE(from(receiver, "/" + m_code + "/text"), QByteArray("{\"raw_text\":\"hi\"}"));
        QTRY_COMPARE(controller.receiverData().size(), std::size_t(1));
        QCOMPARE(controller.receiverData()[0].first, QStringLiteral("text-127.0.0.5"));
        // os comes from the access request; a total of 0 and completed true mark the text as
        // received.
        QCOMPARE(controller.receiverData()[0].second,
                 (ReceiverReport{"Cy", "windows", "", 0, 0, true}));
        QCOMPARE(lastStatus(true), QStringLiteral("Text is received"));
        // The sender saw it by itself: no receiver reported it.
        QCOMPARE(reported.count(), 0);
    }

    void guessingTheCodeIsStopped() {
        shareThreeFiles();
        const QHostAddress guesser(QStringLiteral("127.0.0.3"));
        const QHostAddress other(QStringLiteral("127.0.0.4"));
        // Same as the member from; kept local so the guessing loop reads on its own.
        const auto from = [this](const QHostAddress& source, const QByteArray& target,
                                 const QList<QByteArray>& headers = {}) {
            RawHttpClient client;
            if (!client.connectTo(SenderFixture::kAddress, f->port(), 5000, source))
                return QByteArray("(no connection)");
            client.get(target, f->hostHeader(), headers);
            const auto answer = client.readResponse();
            return answer ? answer->body : QByteArray("(no answer)");
        };
        // m_code is the decimal of the code, so it converts back to a number.
        const qint64 code = m_code.toLongLong();
        // Ten wrong guesses alternate between the file and type routes. Each guess is 1999999 - i,
        // e.g. 1999998 when i is 1, or 1000000 if that value happens to be the real code.
        for (int i = 1; i <= 10; ++i) {
            const QByteArray guess =
                QByteArray::number(code == 1999999 - i ? 1000000 : 1999999 - i);
            QCOMPARE(from(guesser, "/" + guess + (i % 2 ? "/0" : "/data/type")),
                     QByteArray(kRefusal));
        }
        // Now even the right code is refused to that address, but not to others.
        QCOMPARE(from(guesser, "/" + m_code + "/0"), QByteArray(kRefusal));
        // After the guesses the text route refuses that address as well.
        QCOMPARE(from(guesser, "/" + m_code + "/text"), QByteArray(kRefusal));
        // Another address is not affected.
        QCOMPARE(from(other, "/" + m_code + "/0"), QByteArray("alpha"));
        // Routes that need no code still answer the guessing address.
        QVERIFY(from(guesser, "/getpaths").startsWith("{\"paths\":["));

        // Once the user approves that address, it may fetch again.
        RawHttpClient asking;
        QVERIFY(asking.connectTo(SenderFixture::kAddress, f->port(), 5000, guesser));
        asking.get("/get-code", f->hostHeader(), accessHeaders("Bob"));
        QVERIFY(QTest::qWaitFor([this] { return f->prompt.requests.size() == 1; }));
        // The user's approval of that address lifts its block.
        f->prompt.requests[0]->answer(true);
        QVERIFY(asking.readResponse());
        QCOMPARE(from(guesser, "/" + m_code + "/0"), QByteArray("alpha"));
    }

    // Closing the server stops new connections but lets a download already under way run to its
    // end.
    void closingLetsDownloadsFinish() {
        shareThreeFiles();
        QSignalSpy stopped(&f->sender(), &SenderService::shareStopped);
        auto client = f->connect();
        client->socket().setReadBufferSize(64 * 1024);
        client->get("/" + m_code + "/2", f->hostHeader());
        QVERIFY(QTest::qWaitFor([&] {
            client->readAvailable();
            return !client->pending().isEmpty();
        }));
        // closeServer emits shareStopped once and leaves the server no longer serving.
        f->sender().closeServer();
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!f->sender().isServing());
        RawHttpClient late;
        // A new connection attempt ends up unconnected.
        late.socket().connectToHost(SenderFixture::kAddress, f->port());
        QVERIFY(QTest::qWaitFor(
            [&] { return late.socket().state() == QAbstractSocket::UnconnectedState; }));
        client->socket().setReadBufferSize(0);
        // The file still arrives whole after the close.
        QCOMPARE(client->readResponse(30000)->body, fileBytes(2));
        // Closing adds nothing to the fixture's events.
        QCOMPARE(f->events, QStringList{"started"});
    }

    // Closing with no share gives only a notice.
    void closingWithoutAShare() {
        f->sender().closeServer();
        QCOMPARE(f->events, QStringList{"notice:Server not started yet"});
    }

    // A new share draws a new code and serves only its own files.
    void newShareNewCode() {
        shareThreeFiles();
        const QByteArray oldCode = m_code;
        QCOMPARE(shareFiles({m_files[0]}), ShareError::started());
        if (m_code == oldCode)
            QSKIP("the same code was drawn twice");
        // The earlier code is now refused.
        QCOMPARE(f->get("/" + oldCode + "/0")->body, QByteArray(kRefusal));
        QCOMPARE(f->get("/" + m_code + "/0")->body, QByteArray("alpha"));
        // The new share has one file, so only index 0 is valid.
        QCOMPARE(f->get("/" + m_code + "/1")->body,
                 QByteArray("File index 1 is out of range: valid indexes are 0 to 0"));
    }

    // A share tells how it went: to the one that asked, and to whoever listens.
    void sharingTellsThatItStarted() {
        // The callback runs before share returns, so outcome is already set when it is checked.
        f->picker.paths = {f->makeFile("one.txt", QByteArray("1"))};
        std::optional<ShareError> outcome;
        f->sender().share({}, false, [&outcome](const ShareError& error) { outcome = error; });
        QVERIFY(outcome);
        QCOMPARE(*outcome, ShareError::started());
        QCOMPARE(f->events, QStringList{"started"});
        // A single file makes hasMultipleFiles false.
        QVERIFY(!f->sender().hasMultipleFiles());
        f->events.clear();
        // A text share with no text set in this case still starts.
        f->sender().share({}, true, [](const ShareError&) {});
        QCOMPARE(f->events, QStringList{"started"});
    }

    // An empty choice from the picker fails with a message, writes no sent history and starts no
    // server.
    void pickerCancelled() {
        f->picker.paths = {};
        f->sender().share({}, false, [](const ShareError&) {});
        QCOMPARE(f->events, QStringList{"failed:No file chosen"});
        QVERIFY(!methods::getSentFileHistory());
        QVERIFY(!f->sender().isServing());
    }

    void noLocalAddress() {
        // An empty address list in the hooks means no local address.
        f->services->hooks().testAddresses = QStringList();
        const QStringList files = {f->makeFile("x.txt", QByteArray("x")),
                                   f->makeFile("y.txt", QByteArray("y"))};
        f->picker.paths = files;
        f->sender().share({}, false, [](const ShareError&) {});
        QCOMPARE(f->events,
                 QStringList{"failed:Please connect to wifi or turn on your mobile hotspot"});
        // The chosen files are in the sent history anyway.
        const auto history = methods::getSentFileHistory();
        QVERIFY(history);
        // Both chosen files are in the history even though sharing failed.
        QCOMPARE((*history)->size(), std::size_t(2));

        f->events.clear();
        f->sender().setSharedText(QStringLiteral("t"));
        f->sender().share({}, true, [](const ShareError&) {});
        QCOMPARE(f->events,
                 QStringList{"failed:Please connect to wifi or turn on your mobile hotspot"});
    }

    // A share with no address found falls back to the address of the earlier share.
    void addressOfAnEarlierShareIsKept() {
        shareThreeFiles();
        f->sender().closeServer();
        f->services->hooks().testAddresses = QStringList();
        QCOMPARE(shareFiles({m_files[0]}), ShareError::started());
        QCOMPARE(f->sender().serverAddress(), QStringLiteral("127.0.0.9"));
    }

    // A taken port fails the share with a "server" error naming port and address; after the
    // occupant leaves, the next share binds.
    void bindFailureIsReported() {
        QTcpServer occupant;
        QVERIFY(occupant.listen(SenderFixture::kAddress, f->port()));
        const ShareError error = shareFiles({f->makeFile("x.txt", QByteArray("x"))});
        QVERIFY(error.hasErr);
        QCOMPARE(error.type, QStringLiteral("server"));
        QCOMPARE(error.errMsg, QStringLiteral("Port %1 is already in use on 127.0.0.9: another "
                                              "copy of Dravnel may be sharing, or another "
                                              "program uses it.")
                                   .arg(f->port()));
        occupant.close();
        // Nothing was held on to: the next share binds.
        QCOMPARE(shareFiles({f->makeFile("x.txt", QByteArray("x"))}), ShareError::started());
    }

    // An avatarPath in the appData store that points at a missing asset makes the share fail with
    // a "server" error, and nothing is served.
    void missingAvatarIsReported() {
        QVERIFY(store::Store::box(QStringLiteral("appData"))
                    .put(QStringLiteral("avatarPath"), QStringLiteral("assets/avatars/none.png")));
        const ShareError error = shareFiles({f->makeFile("x", QByteArray("x"))});
        QCOMPARE(error.type, QStringLiteral("server"));
        QCOMPARE(error.errMsg, QStringLiteral("Unable to load asset: assets/avatars/none.png"));
        QVERIFY(!f->sender().isServing());
    }

    // A chosen folder shares its regular files, recursively, without following links; the
    // protocol's path list stays full local paths, and the structure is only on the
    // additional route.
    void aFolderIsSharedWithItsStructure() {
        const QString top = f->root.path() + QStringLiteral("/Photos");
        QVERIFY(QDir().mkpath(top + "/2024/summer"));
        QVERIFY(QDir().mkpath(top + "/empty"));
        QVERIFY(QDir().mkpath(f->root.path() + "/outside"));
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write(top + "/a.jpg", "A"));
        QVERIFY(write(top + "/2024/b.jpg", "B"));
        QVERIFY(write(top + "/2024/summer/c d.jpg", "C"));
        QVERIFY(write(f->root.path() + "/outside/secret.txt", "S"));
        // One link points at a file outside the folder and another at a folder outside it; neither
        // adds a file.
        QVERIFY(QFile::link(f->root.path() + "/outside/secret.txt", top + "/link.txt"));
        QVERIFY(QFile::link(f->root.path() + "/outside", top + "/2024/linked-folder"));
        const QString single = f->makeFile("single.txt", QByteArray("1"));

        QCOMPARE(shareFiles({top, single}), ShareError::started());
        // The expected path list has the folder's files in this order and then the single file;
        // the empty folder adds nothing.
        const QByteArray paths = "{\"paths\":[\"" + (top + "/2024/b.jpg").toUtf8() + "\",\"" +
                                 (top + "/2024/summer/c d.jpg").toUtf8() + "\",\"" +
                                 (top + "/a.jpg").toUtf8() + "\",\"" + single.toUtf8() +
                                 "\"],\"isApk\":false}";
        QCOMPARE(f->get("/getpaths")->raw, textAnswer(paths));
        // Relative paths start at the shared folder's own name; a single file is just its name.
        QCOMPARE(f->get("/dravnel-relative-paths")->raw,
                 textAnswer("{\"paths\":[\"Photos/2024/b.jpg\",\"Photos/2024/summer/c "
                            "d.jpg\",\"Photos/a.jpg\",\"single.txt\"]}"));
        // Three files from the folder plus the single one.
        QVERIFY(f->get("/dravnel-server")->body.contains("\"files-count\":4,"));
        // Index 1 is the second entry of the path list.
        QCOMPARE(f->get("/" + m_code + "/1")->body, QByteArray("C"));
        // With a query it is no route of ours: the refusal, as for any other path.
        QCOMPARE(f->get("/dravnel-relative-paths?x")->raw, textAnswer(kRefusal));
    }

    // Paths given as the apps list mark the share as a package share; the same path picked as a
    // file does not.
    void appsListSharesAreApk() {
        const QStringList apps = {f->makeFile("app.apk", QByteArray("pk"))};
        ShareError outcome;
        f->sender().share(apps, false, [&outcome](const ShareError& error) { outcome = error; });
        QCOMPARE(outcome, ShareError::started());
        QVERIFY(f->get("/getpaths")->body.endsWith(",\"isApk\":true}"));
        // Picked packages are plain files.
        QCOMPARE(shareFiles(apps), ShareError::started());
        QVERIFY(f->get("/getpaths")->body.endsWith(",\"isApk\":false}"));
    }

    // getServerInfo reports host as the machine's name, unlike the host field the server
    // information answer carries.
    void serverInfoForTheSharePage() {
        shareThreeFiles();
        const SenderModel self = f->sender().getServerInfo();
        QCOMPARE(self.ip, QStringLiteral("127.0.0.9"));
        QCOMPARE(self.port, qint64(f->port()));
        QCOMPARE(self.host, QStringLiteral("sender-machine"));
        QCOMPARE(self.os, QStringLiteral("linux"));
        QCOMPARE(self.version, QStringLiteral("Test OS 1.0"));
        QCOMPARE(self.filesCount, qint64(3));
        QCOMPARE(self.type, ShareType::File);
        // Three files make hasMultipleFiles true.
        QVERIFY(f->sender().hasMultipleFiles());
    }
};

// A core application without a GUI supplies the event loop the server, QSignalSpy and
// QTest::qWaitFor need.
QTEST_GUILESS_MAIN(TestSenderProtocol)
#include "test_sender_protocol.moc"
