// The "/getpaths" answer read as it is parsed: its shape and its size are checked before
// anything is built from it.

#include "services/files/paths_info.h"

#include <QTest>

using namespace dravnel;

class TestPathsInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wellFormedAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("isApk");
        // In the JSON each "\\\\" is one escaped backslash, so C:\a\b.txt comes out with single
        // backslashes.
        QTest::newRow("as the sender writes it")
            << QByteArray("{\"paths\":[\"C:\\\\a\\\\b.txt\",\"/x/y\"],\"isApk\":false}")
            << QStringList{"C:\\a\\b.txt", "/x/y"} << false;
        QTest::newRow("apk") << QByteArray("{\"paths\":[\"/data/app/~~x==/p-y==/base.apk\"],"
                                           "\"isApk\":true}")
                             << QStringList{"/data/app/~~x==/p-y==/base.apk"} << true;
        QTest::newRow("text share")
            << QByteArray("{\"paths\":[],\"isApk\":false}") << QStringList{} << false;
        QTest::newRow("keys in another order, blanks")
            << QByteArray(" { \"isApk\" : true , \"paths\" : [ \"a\" ] } ") << QStringList{"a"}
            << true;
        // A non-boolean isApk reads as false without failing the parse, as a missing one does.
        QTest::newRow("isApk not a boolean")
            << QByteArray("{\"paths\":[\"a\"],\"isApk\":\"true\"}") << QStringList{"a"} << false;
        QTest::newRow("no isApk") << QByteArray("{\"paths\":[\"a\"]}") << QStringList{"a"} << false;
        // Unknown members are skipped, including nested objects, arrays and null. Here the nesting
        // depth is 4.
        QTest::newRow("other members, a little nested")
            << QByteArray("{\"x\":{\"y\":[1,2,{\"z\":null}]},\"paths\":[\"a\"],\"n\":1.5}")
            << QStringList{"a"} << false;
        QTest::newRow("escapes") << QByteArray("{\"paths\":[\"\\u00e9\\n\"]}")
                                 << QStringList{QStringLiteral("\u00e9\n")} << false;
    }
    void wellFormedAnswers() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, paths);
        QFETCH(bool, isApk);
        // The announced count of 10 exceeds every row's path count, so no row is cut short.
        const Result<PathsInfo> info = PathsInfo::parse(body, 10);
        QVERIFY2(info.ok(), qPrintable(info ? QString() : info.error()));
        QCOMPARE(info->paths, paths);
        QCOMPARE(info->isApk, isApk);
    }

    void refusedAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << "the answer is not JSON";
        QTest::newRow("not JSON") << QByteArray("<html>") << "the answer is not JSON";
        QTest::newRow("cut short") << QByteArray("{\"paths\":[\"a\"") << "the answer is not JSON";
        // Non-blank bytes after the object are refused, while surrounding blanks are accepted, as
        // the reordered-keys row shows.
        QTest::newRow("trailing bytes")
            << QByteArray("{\"paths\":[]} x") << "the answer is not JSON";
        // Valid JSON that is not an object gets its own error.
        QTest::newRow("an array") << QByteArray("[\"a\"]") << "the answer is not a JSON object";
        QTest::newRow("a text") << QByteArray("\"a\"") << "the answer is not a JSON object";
        QTest::newRow("no paths") << QByteArray("{\"isApk\":false}")
                                  << "the paths answer has no list of paths";
        QTest::newRow("paths a text")
            << QByteArray("{\"paths\":\"a\"}") << "the paths answer has no list of paths";
        QTest::newRow("paths an object")
            << QByteArray("{\"paths\":{\"a\":1}}") << "the paths answer has no list of paths";
        // Every element of paths must be a string; a number, a list or an object is refused.
        QTest::newRow("a number among the paths")
            << QByteArray("{\"paths\":[\"a\",1]}")
            << "the list of paths holds something other than texts";
        QTest::newRow("a list among the paths")
            << QByteArray("{\"paths\":[\"a\",[\"b\"]]}")
            << "the list of paths holds something other than texts";
        QTest::newRow("an object among the paths")
            << QByteArray("{\"paths\":[{}]}")
            << "the list of paths holds something other than texts";
        // Worked: 40 brackets inside an object make a depth of 41 and are refused, while the
        // depth-4 row above passes, so the limit lies between them.
        QTest::newRow("deep nesting")
            << QByteArray("{\"x\":") + QByteArray(40, '[') + QByteArray(40, ']') + "}"
            << "the answer nests too deeply";
        // One character over kMaxPathChars is refused, and the message carries the limit.
        QTest::newRow("an overlong path")
            << "{\"paths\":[\"" + QByteArray(PathsInfo::kMaxPathChars + 1, 'a') + "\"]}"
            << QStringLiteral("a path is longer than %1 characters").arg(PathsInfo::kMaxPathChars);
    }
    void refusedAnswers() {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // An announced count of 3 exceeds every refused row's path count, so each error comes from
        // the content and not from the count.
        const Result<PathsInfo> info = PathsInfo::parse(body, 3);
        QVERIFY(!info.ok());
        QCOMPARE(info.error(), error);
    }

    // A huge answer is stopped at the announced count, not read into memory in full.
    void aHugeListStopsAtTheAnnouncedCount() {
        QByteArray body = "{\"paths\":[";
        for (int i = 0; i < 200000; ++i)
            body += i == 0 ? "\"p\"" : ",\"p\"";
        body += "]}";
        const Result<PathsInfo> info = PathsInfo::parse(body, 1000);
        QVERIFY(info.ok());
        // cutShort marks that more paths followed than were announced; only 1000 are kept.
        QVERIFY(info->cutShort);
        QCOMPARE(info->paths.size(), 1000);
        // Exactly the announced count is whole.
        const Result<PathsInfo> exact = PathsInfo::parse("{\"paths\":[\"1\",\"2\"]}", 2);
        QVERIFY(exact.ok());
        QVERIFY(!exact->cutShort);
    }

    void answerBounds() {
        QVERIFY(PathsInfo::maxAnswerBytes(1) > PathsInfo::kMaxPathChars * 6);
        QVERIFY(PathsInfo::maxAnswerBytes(1) < 1024 * 1024);
        // Large counts are capped at 64 MiB.
        QCOMPARE(PathsInfo::maxAnswerBytes(10000000), 64LL * 1024 * 1024);
        // A negative count is treated as zero.
        QCOMPARE(PathsInfo::maxAnswerBytes(-5), PathsInfo::maxAnswerBytes(0));
    }
};

QTEST_GUILESS_MAIN(TestPathsInfo)
#include "test_paths_info.moc"
