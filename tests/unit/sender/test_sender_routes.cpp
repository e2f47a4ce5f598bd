#include "services/send/sender_routes.h"
#include "support/fake_platform.h"

#include <QTemporaryDir>
#include <QTest>

using namespace dravnel;
using namespace dravnel::sender_routes;
using http::HttpRequest;

// Lets Endpoint values sit in a QTest data column and be fetched and compared by QFETCH and
// QCOMPARE.
Q_DECLARE_METATYPE(dravnel::sender_routes::Endpoint)

using Headers = QList<QPair<QByteArray, QByteArray>>;

namespace {

// The fixed session most cases use. Address and port make up the Host value the routing rows call
// own, and the code is the number a path segment must carry. The three paths give valid indexes 0
// to 2; the middle one holds a space, which pathsAnswer keeps as written.
ShareSession threeFiles() {
    ShareSession session;
    session.address = QStringLiteral("192.168.1.5");
    session.port = 4040;
    session.code = 1234567;
    session.fileList = {QStringLiteral("/home/u/a.txt"), QStringLiteral("/home/u/b c.pdf"),
                        QStringLiteral("/home/u/d")};
    return session;
}

// Builds a bare GET request. headers is taken by value, so prepending Host leaves the caller's
// list alone. std::nullopt gives a request with no Host header at all, which
// withoutHostTheServersOwnAddressCounts relies on.
HttpRequest request(const QByteArray& target, std::optional<QByteArray> host,
                    Headers headers = {}) {
    HttpRequest request;
    request.method = "GET";
    request.target = target;
    if (host)
        headers.prepend({"Host", *host});
    request.headers = headers;
    return request;
}

// A report in the words the request carried, to compare with the table.
QVariantMap asMap(const ProgressReport& got) {
    // currentFileNumber is turned into text and isCompleted into true or false, so the map matches
    // the header strings in the data table. filesCount stays a number: the second-file row expects
    // 3 from the three-file session.
    const ReceiverReport& report = got.report;
    return {{"receiverID", got.receiverId},
            {"hostName", report.hostName},
            {"os", report.os},
            {"currentFileName", report.currentFileName},
            {"currentFileNumber", QString::number(report.currentFileNumber)},
            {"filesCount", report.filesCount},
            {"isCompleted", report.isCompleted ? "true" : "false"}};
}

} // namespace

// Every slot runs against the fake platform rooted in m_root, a temporary folder that lives as
// long as the test object.
class TestSenderRoutes : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

private Q_SLOTS:
    // Installs the fake platform once, before the first case runs.
    void initTestCase() { test::FakePlatform::install(m_root.path()); }

    // Each row gives the request target, its Host header, the endpoint route must pick and the
    // index piece it must report. own is the session's address and port joined by a colon.
    void routing_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<QByteArray>("index");
        const QByteArray own = "192.168.1.5:4040";
        QTest::newRow("info") << QByteArray("/dravnel-server") << own << Endpoint::ServerInfo
                              << QByteArray();
        QTest::newRow("access") << QByteArray("/get-code") << own << Endpoint::AccessCode
                                << QByteArray();
        QTest::newRow("paths") << QByteArray("/getpaths") << own << Endpoint::Paths << QByteArray();
        QTest::newRow("favicon") << QByteArray("/favicon.ico") << own << Endpoint::Favicon
                                 << QByteArray();
        QTest::newRow("report") << QByteArray("/receiver-data") << own << Endpoint::ReceiverData
                                << QByteArray();
        QTest::newRow("type") << QByteArray("/1234567/data/type") << own << Endpoint::Type
                              << QByteArray();
        QTest::newRow("text") << QByteArray("/1234567/text") << own << Endpoint::Text
                              << QByteArray();
        // A download is the code followed by one more segment. indexPiece is that segment as raw
        // bytes, here 2, and it is only turned into a number by downloadPath.
        QTest::newRow("download") << QByteArray("/1234567/2") << own << Endpoint::Download
                                  << QByteArray("2");
        // Only the last two segments are looked at, so /x/y/1234567/0 is still a download of piece
        // 0.
        QTest::newRow("download, deeper path")
            << QByteArray("/x/y/1234567/0") << own << Endpoint::Download << QByteArray("0");
        // Downloads are not checked against the Host header. The fixed endpoints, in the refused
        // rows further down, do check it.
        QTest::newRow("download, any host") << QByteArray("/1234567/0") << QByteArray("elsewhere")
                                            << Endpoint::Download << QByteArray("0");
        // The query is not stripped from the piece, so it comes out as 0?a=b; downloadLookup shows
        // downloadPath then refuses it as not a whole number.
        QTest::newRow("download, query stays in the index")
            << QByteArray("/1234567/0?a=b") << own << Endpoint::Download << QByteArray("0?a=b");
        // A slash right after the code still routes to Download, with an empty piece that
        // downloadPath later refuses.
        QTest::newRow("download, empty index")
            << QByteArray("/1234567/") << own << Endpoint::Download << QByteArray("");
        // Only an exact /CODE/text is the text endpoint. With a query, the last segment no longer
        // equals text, so it falls through to Download with the piece text?x.
        QTest::newRow("text with a query is a download")
            << QByteArray("/1234567/text?x") << own << Endpoint::Download << QByteArray("text?x");
        // A code off by one is refused; wrongCodesAreTold checks that route also raises the flag
        // for it.
        QTest::newRow("wrong code")
            << QByteArray("/1234568/0") << own << Endpoint::Refused << QByteArray();
        // The fixed endpoints need the Host header to be exactly own. A host name, another address
        // of the machine, a missing port and a trailing blank are each refused.
        QTest::newRow("host name") << QByteArray("/dravnel-server") << QByteArray("myhost:4040")
                                   << Endpoint::Refused << QByteArray();
        QTest::newRow("other address of the machine")
            << QByteArray("/dravnel-server") << QByteArray("127.0.0.1:4040") << Endpoint::Refused
            << QByteArray();
        QTest::newRow("no port in host") << QByteArray("/getpaths") << QByteArray("192.168.1.5")
                                         << Endpoint::Refused << QByteArray();
        QTest::newRow("blank after the host")
            << QByteArray("/getpaths") << QByteArray("192.168.1.5:4040 ") << Endpoint::Refused
            << QByteArray();
        // Fixed endpoints are matched on the whole target, so an empty query, a query on
        // /getpaths, a trailing slash or a change of case all leave no match.
        QTest::newRow("query") << QByteArray("/dravnel-server?") << own << Endpoint::Refused
                               << QByteArray();
        QTest::newRow("query on paths")
            << QByteArray("/getpaths?x=1") << own << Endpoint::Refused << QByteArray();
        QTest::newRow("trailing slash")
            << QByteArray("/get-code/") << own << Endpoint::Refused << QByteArray();
        QTest::newRow("case") << QByteArray("/GETPATHS") << own << Endpoint::Refused
                              << QByteArray();
        // The bare root has no route.
        QTest::newRow("root") << QByteArray("/") << own << Endpoint::Refused << QByteArray();
        QTest::newRow("type with wrong code")
            << QByteArray("/7654321/data/type") << own << Endpoint::Refused << QByteArray();
        // The whole URL is split, so the Host header can be the next-to-last piece.
        QTest::newRow("code as the host")
            << QByteArray("/0") << QByteArray("1234567") << Endpoint::Download << QByteArray("0");
    }

    // Routes each row against the three-file session. Rows that are not downloads expect an empty
    // indexPiece.
    void routing() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, host);
        QFETCH(Endpoint, endpoint);
        QFETCH(QByteArray, index);
        const Route route = sender_routes::route(threeFiles(), request(target, host));
        QCOMPARE(route.endpoint, endpoint);
        QCOMPARE(route.indexPiece, index);
    }

    // wrongCode is expected only where the path has the shape of a coded endpoint (download, text
    // or data/type) but carries a number other than the session code. An unknown path, a first
    // segment that is not a number, and a fixed endpoint all leave it false.
    void wrongCodesAreTold_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("wrongCode");
        QTest::newRow("download") << QByteArray("/1234568/0") << true;
        QTest::newRow("text") << QByteArray("/1234568/text") << true;
        QTest::newRow("type") << QByteArray("/1234568/data/type") << true;
        // /1234567/9 carries the right code even though index 9 is past the three files; the range
        // is downloadPath's concern, not the code check's.
        QTest::newRow("right code") << QByteArray("/1234567/9") << false;
        QTest::newRow("unknown path") << QByteArray("/index.html") << false;
        // x in the place of the code is not a wrong code, only a path that matches nothing.
        QTest::newRow("no number") << QByteArray("/x/data/type") << false;
        QTest::newRow("fixed endpoint") << QByteArray("/getpaths") << false;
    }

    void wrongCodesAreTold() {
        QFETCH(QByteArray, target);
        QFETCH(bool, wrongCode);
        // Every row is sent with the own Host, so only the path decides the flag.
        const Route route =
            sender_routes::route(threeFiles(), request(target, QByteArray("192.168.1.5:4040")));
        QCOMPARE(route.wrongCode, wrongCode);
    }

    // With no Host header, requestUrl fills in the session's own address and port. The result is
    // the same URL own would give, so the fixed endpoint /getpaths is still accepted.
    void withoutHostTheServersOwnAddressCounts() {
        const ShareSession session = threeFiles();
        QCOMPARE(requestUrl(session, request("/getpaths", std::nullopt)),
                 QByteArray("http://192.168.1.5:4040/getpaths"));
        QCOMPARE(route(session, request("/getpaths", std::nullopt)).endpoint, Endpoint::Paths);
    }

    // Answers are compared byte for byte, so key order and the absence of blanks are part of what
    // is checked.
    void answersAreCompactWithKeysInOrder() {
        ShareSession session = threeFiles();
        QCOMPARE(accessAnswer(session, true),
                 QByteArray("{\"code\":1234567,\"accepted\":true,\"type\":\"file\"}"));
        // A refused access answer carries code -1 and has no type key at all.
        QCOMPARE(accessAnswer(session, false), QByteArray("{\"code\":-1,\"accepted\":false}"));
        QCOMPARE(pathsAnswer(session),
                 QByteArray("{\"paths\":[\"/home/u/a.txt\",\"/home/u/b c.pdf\",\"/home/u/d\"],"
                            "\"isApk\":false}"));
        QCOMPARE(typeAnswer(session), QByteArray("{\"type\":\"file\"}"));

        // Turns the session into a raw-text share: the type becomes raw_text, and the paths list
        // comes out empty rather than missing.
        session.fileList.clear();
        session.isRawText = true;
        session.isApk = false;
        session.sharedText = QStringLiteral("line \"one\"\nzwei – ünï");
        QCOMPARE(accessAnswer(session, true),
                 QByteArray("{\"code\":1234567,\"accepted\":true,\"type\":\"raw_text\"}"));
        QCOMPARE(pathsAnswer(session), QByteArray("{\"paths\":[],\"isApk\":false}"));
        QCOMPARE(typeAnswer(session), QByteArray("{\"type\":\"raw_text\"}"));
        // textAnswer escapes the quotes and the newline JSON-style but writes the dash and the
        // accented letters as plain UTF-8, so the expected bytes are built from UTF-8 as well.
        QCOMPARE(textAnswer(session),
                 QString::fromUtf8("{\"raw_text\":\"line \\\"one\\\"\\nzwei – ünï\"}").toUtf8());
    }

    // Each row gives the piece, then either the path it resolves to in threeFiles or the exact
    // error text; downloadLookup expects an empty string on the side that does not apply.
    void downloadLookup_data() {
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::newRow("first") << QByteArray("0") << "/home/u/a.txt" << QString();
        QTest::newRow("third") << QByteArray("2") << "/home/u/d" << QString();
        // 002 reads as 2, so zero padding is accepted.
        QTest::newRow("leading zeros") << QByteArray("002") << "/home/u/d" << QString();
        // Numbers outside the list get the range message, naming the last valid index: 2, three
        // files minus one. Negative numbers get the same message.
        QTest::newRow("past the end") << QByteArray("3") << QString()
                                      << "File index 3 is out of range: valid indexes are 0 to 2";
        QTest::newRow("negative") << QByteArray("-1") << QString()
                                  << "File index -1 is out of range: valid indexes are 0 to 2";
        // A value too large to be read is reported as not a whole number, not as out of range.
        QTest::newRow("huge") << QByteArray("99999999999999999999") << QString()
                              << "Invalid file index \"99999999999999999999\": not a whole number";
        // A path-like piece, an empty piece, a piece with a query and a hex form are all refused
        // before any file is looked up.
        QTest::newRow("no number") << QByteArray("../../etc/passwd") << QString()
                                   << "Invalid file index \"../../etc/passwd\": not a whole number";
        QTest::newRow("empty") << QByteArray("") << QString()
                               << "Invalid file index \"\": not a whole number";
        QTest::newRow("query") << QByteArray("1?x") << QString()
                               << "Invalid file index \"1?x\": not a whole number";
        QTest::newRow("hex") << QByteArray("0x1") << QString()
                             << "Invalid file index \"0x1\": not a whole number";
    }

    // valueOr gives an empty string on failure, and the error is read only when the lookup failed,
    // so each row checks both sides with one comparison each.
    void downloadLookup() {
        QFETCH(QByteArray, piece);
        QFETCH(QString, path);
        QFETCH(QString, error);
        const Result<QString> lookup = downloadPath(threeFiles(), piece);
        QCOMPARE(lookup.valueOr(QString()), path);
        QCOMPARE(lookup ? QString() : lookup.error(), error);
    }

    // An empty path entry and an empty file list, as a text share has, each fail with their own
    // message rather than the 0-to-N range text.
    void downloadLookupOnATextShareOrAnEmptyEntry() {
        ShareSession session = threeFiles();
        session.fileList = {QString()};
        QCOMPARE(downloadPath(session, "0").error(),
                 QStringLiteral("File 0 of the share has no path"));
        session.fileList.clear();
        QCOMPARE(downloadPath(session, "0").error(),
                 QStringLiteral("File index 0 is out of range: this share has no files"));
    }

    // Each row pairs the headers of a /receiver-data request with the report progressReport must
    // give, in the form asMap renders. An empty map means no report at all.
    void progressReports_data() {
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QVariantMap>("report");
        // currentFile counts from 1: 2 picks the second path, reported by its file name b c.pdf
        // alone, while 0 (in the final row) names no file.
        const Headers full = {{"receiverID", "42"},
                              {"os", "windows"},
                              {"hostName", "Ann"},
                              {"currentFile", "2"},
                              {"isCompleted", "false"}};
        const QVariantMap second = {{"receiverID", "42"},       {"hostName", "Ann"},
                                    {"os", "windows"},          {"currentFileName", "b c.pdf"},
                                    {"currentFileNumber", "2"}, {"filesCount", 3},
                                    {"isCompleted", "false"}};
        QTest::newRow("second file") << full << second;
        // Header names are matched without regard to case.
        Headers lower = full;
        for (auto& header : lower)
            header.first = header.first.toLower();
        QTest::newRow("names in lower case") << lower << second;
        // The last report, with currentFile 0 and isCompleted true, gives an empty file name and
        // number 0.
        Headers last = full;
        last[3].second = "0";
        last[4].second = "true";
        QVariantMap done = second;
        done["currentFileName"] = QString();
        done["currentFileNumber"] = "0";
        done["isCompleted"] = "true";
        QTest::newRow("final report") << last << done;
        // When a header is repeated, the first value wins, so the appended Bob is ignored.
        Headers repeated = full;
        repeated.append(qMakePair(QByteArray("hostName"), QByteArray("Bob")));
        QTest::newRow("first value counts") << repeated << second;

        const auto without = [&full](int drop) {
            Headers h = full;
            h.removeAt(drop);
            return h;
        };
        // Dropping any one of the five headers leaves no report; the row names come from the
        // header names.
        for (int i = 0; i < 5; ++i)
            QTest::addRow("without %s", full[i].first.constData()) << without(i) << QVariantMap();
        const auto with = [&full](int at, const char* value) {
            Headers h = full;
            h[at].second = value;
            return h;
        };
        // A file number of 4 is past the three files. An id that is not a number, or is 10000, is
        // not accepted either.
        QTest::newRow("file past the end") << with(3, "4") << QVariantMap();
        QTest::newRow("file no number") << with(3, "two") << QVariantMap();
        QTest::newRow("file negative") << with(3, "-1") << QVariantMap();
        QTest::newRow("id no number") << with(0, "abc") << QVariantMap();
        QTest::newRow("id too large") << with(0, "10000") << QVariantMap();
    }

    // Sends each row's headers with the own Host and compares through asMap, with a missing report
    // standing in as an empty map.
    void progressReports() {
        QFETCH(Headers, headers);
        QFETCH(QVariantMap, report);
        HttpRequest r = request("/receiver-data", QByteArray("192.168.1.5:4040"), headers);
        const std::optional<ProgressReport> got = progressReport(threeFiles(), r);
        QCOMPARE(got ? asMap(*got) : QVariantMap(), report);
    }

    // With no files, currentFile 1 has nothing to name, so no report is made.
    void reportOnATextShareNamesNoFile() {
        ShareSession session = threeFiles();
        session.fileList.clear();
        const HttpRequest r = request("/receiver-data", std::nullopt,
                                      {{"receiverID", "1"},
                                       {"os", "linux"},
                                       {"hostName", "A"},
                                       {"currentFile", "1"},
                                       {"isCompleted", "false"}});
        QVERIFY(!progressReport(session, r));
    }

    // A 100000-byte receiver name is cut to kMaxPeerText characters rather than refused. A request
    // missing either receiver-name or os gives no requester.
    void peerTextsAreBounded() {
        const QByteArray longName(100000, 'n');
        const auto requester = accessRequester(
            request("/get-code", std::nullopt, {{"receiver-name", longName}, {"os", "linux"}}));
        QVERIFY(requester);
        QCOMPARE(requester->first.size(), kMaxPeerText);
        QVERIFY(!accessRequester(request("/get-code", std::nullopt, {{"os", "linux"}})));
        QVERIFY(!accessRequester(request("/get-code", std::nullopt, {{"receiver-name", "x"}})));
    }

    // parseDecimal takes an optional + or - followed by decimal digits only. An empty text, a lone
    // sign, a leading blank or a decimal point are refused. The length limit lies between 18 and
    // 19 digits, so eighteen nines is the largest value accepted.
    void decimals_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QByteArray("1234567") << qint64(1234567) << true;
        QTest::newRow("plus") << QByteArray("+5") << qint64(5) << true;
        QTest::newRow("minus") << QByteArray("-5") << qint64(-5) << true;
        QTest::newRow("empty") << QByteArray("") << qint64(0) << false;
        QTest::newRow("sign only") << QByteArray("-") << qint64(0) << false;
        QTest::newRow("blank") << QByteArray(" 5") << qint64(0) << false;
        QTest::newRow("fraction") << QByteArray("5.0") << qint64(0) << false;
        QTest::newRow("too long") << QByteArray(19, '9') << qint64(0) << false;
        QTest::newRow("longest") << QByteArray(18, '9') << qint64(999999999999999999) << true;
    }

    // value is compared only for valid rows, since a failed parse has no value to read.
    void decimals() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, value);
        QFETCH(bool, valid);
        const auto parsed = parseDecimal(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, value);
    }
};

// Runs the slots without creating a GUI application object.
QTEST_GUILESS_MAIN(TestSenderRoutes)
#include "test_sender_routes.moc"
