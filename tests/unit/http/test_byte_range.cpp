// Which part of a file a Range header asks for, including the values that must be ignored.

#include "services/http/byte_range.h"

#include <QTest>

using dravnel::http::ByteRange;
using Kind = ByteRange::Kind;

// Registers ByteRange so it can serve as a test data column.
Q_DECLARE_METATYPE(ByteRange)

class TestByteRange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<ByteRange>("expected");
        // A default ByteRange is the expected result whenever the header must be ignored and the
        // whole file served.
        const ByteRange whole;
        // Only the kind is compared for non-part results, so these bounds do not matter.
        const ByteRange unsatisfiable{Kind::Unsatisfiable, 0, -1};
        // first and last are both inclusive byte offsets.
        const auto part = [](qint64 first, qint64 last) {
            return ByteRange{Kind::Part, first, last};
        };

        // An open end runs to the last byte: "100-" of 1000 bytes gives 100 to 999.
        QTest::newRow("open end") << QByteArray("bytes=100-") << qint64(1000) << part(100, 999);
        QTest::newRow("from zero") << QByteArray("bytes=0-") << qint64(1000) << part(0, 999);
        QTest::newRow("closed") << QByteArray("bytes=10-19") << qint64(1000) << part(10, 19);
        QTest::newRow("one byte") << QByteArray("bytes=5-5") << qint64(1000) << part(5, 5);
        // An end beyond the file is clamped: 990 to 5000 becomes 990 to 999.
        QTest::newRow("end past the file")
            << QByteArray("bytes=990-5000") << qint64(1000) << part(990, 999);
        QTest::newRow("last byte") << QByteArray("bytes=999-") << qint64(1000) << part(999, 999);
        // A suffix asks for the last N bytes: 1000 - 10 gives 990 to 999.
        QTest::newRow("suffix") << QByteArray("bytes=-10") << qint64(1000) << part(990, 999);
        // A suffix longer than the file starts at 0.
        QTest::newRow("suffix longer than file")
            << QByteArray("bytes=-5000") << qint64(1000) << part(0, 999);
        // The unit is matched regardless of case, and blanks around the numbers are tolerated.
        QTest::newRow("unit in capitals") << QByteArray("BYTES=1-") << qint64(10) << part(1, 9);
        QTest::newRow("blanks") << QByteArray(" bytes= 1 - 2 ") << qint64(10) << part(1, 2);
        // 5368709120 bytes is 5 GiB, so offsets must not pass through 32 bits.
        QTest::newRow("beyond 4 GiB") << QByteArray("bytes=5000000000-") << qint64(5368709120)
                                      << part(5000000000, 5368709119);

        // A start at or past the file's size, a zero-length suffix or an empty file cannot be
        // served and gives Unsatisfiable.
        QTest::newRow("start at the end")
            << QByteArray("bytes=1000-") << qint64(1000) << unsatisfiable;
        QTest::newRow("start beyond")
            << QByteArray("bytes=2000-3000") << qint64(1000) << unsatisfiable;
        QTest::newRow("empty file") << QByteArray("bytes=0-") << qint64(0) << unsatisfiable;
        QTest::newRow("empty suffix") << QByteArray("bytes=-0") << qint64(1000) << unsatisfiable;
        // A start too large for 64 bits is Unsatisfiable, whereas an end too large is simply
        // clamped to the last byte.
        QTest::newRow("huge start")
            << QByteArray("bytes=99999999999999999999999-") << qint64(1000) << unsatisfiable;
        QTest::newRow("huge end clamps")
            << QByteArray("bytes=1-99999999999999999999999") << qint64(1000) << part(1, 999);

        // Anything not a single well-formed byte range is ignored rather than rejected, so the
        // whole file is served.
        QTest::newRow("several ranges") << QByteArray("bytes=0-1,5-6") << qint64(1000) << whole;
        QTest::newRow("other unit") << QByteArray("items=0-1") << qint64(1000) << whole;
        QTest::newRow("no unit") << QByteArray("0-1") << qint64(1000) << whole;
        QTest::newRow("no dash") << QByteArray("bytes=5") << qint64(1000) << whole;
        QTest::newRow("only a dash") << QByteArray("bytes=-") << qint64(1000) << whole;
        QTest::newRow("end before start") << QByteArray("bytes=9-3") << qint64(1000) << whole;
        QTest::newRow("negative") << QByteArray("bytes=-5-10") << qint64(1000) << whole;
        QTest::newRow("sign") << QByteArray("bytes=+5-") << qint64(1000) << whole;
        QTest::newRow("letters") << QByteArray("bytes=1x-") << qint64(1000) << whole;
        QTest::newRow("empty") << QByteArray("") << qint64(1000) << whole;
        QTest::newRow("unit only") << QByteArray("bytes=") << qint64(1000) << whole;
        // The explicit length of 9 keeps the embedded NUL in the value.
        QTest::newRow("nul byte") << QByteArray("bytes=1\0-", 9) << qint64(1000) << whole;
    }

    void parse() {
        QFETCH(QByteArray, value);
        QFETCH(qint64, size);
        QFETCH(ByteRange, expected);
        const ByteRange got = ByteRange::parse(value, size);
        // The kinds are compared as ints so QCOMPARE can print them on failure.
        QCOMPARE(int(got.kind), int(expected.kind));
        // first and last only mean something for a part.
        if (expected.kind == Kind::Part) {
            QCOMPARE(got.first, expected.first);
            QCOMPARE(got.last, expected.last);
            // Every accepted part spans at least one byte.
            QVERIFY(got.length() > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestByteRange)
#include "test_byte_range.moc"
