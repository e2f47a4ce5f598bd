/*
 * Tests the value codec and the frame layer built on it. codec::appendValue writes one tagged
 * value to a QByteArray, and codec::readValue reads one back through a ByteReader.
 * frames::appendFrame wraps a key and an optional value in a length-prefixed frame with a
 * checksum, and frames::scanFrames walks a file frame by frame. Each *_data slot fills a QTest
 * table that the slot of the same name runs row by row. Expected bytes are spelled out with the
 * Bytes builder so the layout is checked independently of the encoder.
 */
#include "byte_builder.h"
#include "store/frame_codec.h"
#include "store/value_codec.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace dravnel;
using namespace dravnel::store;
using dravnel::test::Bytes;

// Needed so Value can be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(dravnel::store::Value)

namespace {

// Returns whatever appendValue wrote. On failure encodeFailures expects nothing appended, so a
// failed value yields an empty array, and roundTrip rejects that through its isEmpty check.
QByteArray encode(const Value& value) {
    QByteArray out;
    if (const Result<> written = codec::appendValue(out, value); !written)
        qWarning().noquote() << written.error();
    return out;
}

// Decodes one value that must take up all of `bytes`.
std::optional<Value> decodeAll(const QByteArray& bytes, QString* error = nullptr) {
    // The reader tracks its position so that atEnd below can tell whether trailing bytes are left
    // over.
    codec::ByteReader reader(bytes);
    Result<Value> value = codec::readValue(reader);
    // The error is cleared on success, so a value followed by trailing bytes returns nullopt with
    // an empty error. decodeFailures therefore only holds for input that readValue itself rejects.
    if (error)
        *error = value ? QString() : value.error();
    if (!value || !reader.atEnd())
        return std::nullopt;
    return std::move(*value);
}

// Fixed date in the local zone, with milliseconds set so round trips show that sub-second
// precision and the local/UTC choice survive.
QDateTime localTime(int h, int m, int s, int ms) {
    return QDateTime(QDate(2024, 3, 9), QTime(h, m, s, ms), Qt::LocalTime);
}

// Builds exactly depth levels of lists. For depth 3: start with [], then i=1 gives [[]] and i=2
// gives [[[]]]. Any depth of 1 or less gives a single empty list.
Value nested(int depth) {
    Value value = Value::list();
    for (int i = 1; i < depth; ++i)
        value = Value::list({value});
    return value;
}

} // namespace

class TestValueCodec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every kind goes through the codec unchanged and under the tag the format gives it.
    void roundTrip_data() {
        // Each row pairs a value with the tag byte that must open its encoding.
        QTest::addColumn<Value>("value");
        QTest::addColumn<int>("tag");
        QTest::newRow("null") << Value() << 0;
        QTest::newRow("whole number") << Value(qint64(-1234567)) << 1;
        // Whole numbers are written as a double (see exactBytes), and 2^53 is where a double still
        // holds every integer exactly.
        QTest::newRow("whole number 2^53") << Value(qint64(1) << 53) << 1;
        QTest::newRow("real number") << Value(-0.125) << 2;
        QTest::newRow("infinity") << Value(std::numeric_limits<double>::infinity()) << 2;
        QTest::newRow("true") << Value(true) << 3;
        QTest::newRow("false") << Value(false) << 3;
        QTest::newRow("text") << Value(QStringLiteral("Grüße 🙂")) << 4;
        QTest::newRow("empty text") << Value(QString()) << 4;
        QTest::newRow("bytes") << Value(QByteArray("\x00\xff\x10", 3)) << 5;
        QTest::newRow("whole numbers") << Value(IntList{1, -2, 3}) << 6;
        QTest::newRow("real numbers") << Value(RealList{0.5, -1e300}) << 7;
        QTest::newRow("booleans") << Value(BoolList{true, false, true}) << 8;
        QTest::newRow("texts") << Value(QStringList{QStringLiteral("a"), QString(), "ß"}) << 9;
        QTest::newRow("empty list") << Value::list() << 10;
        QTest::newRow("list with null") << Value::list({Value(), 1, "x"}) << 10;
        QTest::newRow("map") << Value::map({{"a", 1}, {2, Value::list({true})}, {Value(), "n"}})
                             << 11;
        QTest::newRow("big whole number") << Value(BigInt{"-123456789012345678901234567890"}) << 17;
        QTest::newRow("UTC date-time")
            << Value(QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)) << 18;
        QTest::newRow("local date-time") << Value(localTime(12, 0, 0, 123)) << 18;
        QTest::newRow("history entry") << Value::list({Value::map({{"fileName", "a.txt"},
                                                                   {"date", localTime(14, 5, 0, 7)},
                                                                   {"filePath", "C:\\x\\a.txt"}})})
                                       << 10;
    }
    void roundTrip() {
        QFETCH(Value, value);
        QFETCH(int, tag);
        const QByteArray bytes = encode(value);
        QVERIFY(!bytes.isEmpty());
        // Going through quint8 keeps high tag bytes positive where char is signed, so a tag like
        // 255 does not compare as -1.
        QCOMPARE(int(quint8(bytes[0])), tag);
        const auto decoded = decodeAll(bytes);
        QVERIFY(decoded);
        QVERIFY(*decoded == value);
    }

    // The exact bytes of a few values, spelled out by hand.
    void exactBytes_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QByteArray>("bytes");
        // Layout check: tag 3 followed by one byte, 0 for false.
        QTest::newRow("false") << Value(false) << QByteArray(Bytes().u8(3).u8(0));
        QTest::newRow("whole number as double")
            << Value(qint64(7)) << QByteArray(Bytes().u8(1).f64(7.0));
        QTest::newRow("text") << Value("ab") << QByteArray(Bytes().text("ab"));
        // A date-time is tag 18, the milliseconds since the epoch as a double, then a zone flag
        // that is 1 for UTC.
        QTest::newRow("UTC date-time") << Value(QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC))
                                       << QByteArray(Bytes().u8(18).f64(1000).u8(1));
        // A big whole number is tag 17, a one-byte length, then the ASCII digits with any sign.
        QTest::newRow("big whole number")
            << Value(BigInt{"-12"}) << QByteArray(Bytes().u8(17).u8(3).raw("-12"));
        // A list is tag 10, a u32 count, then each element as a full tagged value, here 0 for null
        // and 3 1 for true.
        QTest::newRow("list") << Value::list({Value(), true})
                              << QByteArray(Bytes().u8(10).u32(2).u8(0).u8(3).u8(1));
        // Map keys are full tagged values like the values they pair with. text() already includes
        // the text tag, as the "text" row shows.
        QTest::newRow("map") << Value::map({{"k", false}})
                             << QByteArray(Bytes().u8(11).u32(1).text("k").u8(3).u8(0));
        // A text list has no tag per element: just a u32 count, then a u32 length and the bytes of
        // each string.
        QTest::newRow("texts") << Value(QStringList{"a"})
                               << QByteArray(Bytes().u8(9).u32(1).u32(1).raw("a"));
    }
    void exactBytes() {
        QFETCH(Value, value);
        QFETCH(QByteArray, bytes);
        // Comparing space-separated hex makes a failure show the exact differing bytes.
        QCOMPARE(encode(value).toHex(' '), bytes.toHex(' '));
    }

    // What other writers may have put in a file reads back as the format says.
    void decodesForeignForms_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Value>("expected");
        // Doubles under a whole-number tag are truncated toward zero: 3.9 reads as 3 and -3.9 as
        // -3.
        QTest::newRow("whole number truncated")
            << QByteArray(Bytes().u8(1).f64(3.9)) << Value(qint64(3));
        QTest::newRow("negative whole number truncated")
            << QByteArray(Bytes().u8(1).f64(-3.9)) << Value(qint64(-3));
        // Values beyond the qint64 range saturate at its maximum instead of failing.
        QTest::newRow("huge whole number clamped")
            << QByteArray(Bytes().u8(1).f64(1e300)) << Value(std::numeric_limits<qint64>::max());
        QTest::newRow("whole numbers truncated")
            << QByteArray(Bytes().u8(6).u32(2).f64(1.5).f64(-0.5)) << Value(IntList{1, 0});
        QTest::newRow("any non-zero byte is true")
            << QByteArray(Bytes().u8(3).u8(7)) << Value(true);
        QTest::newRow("booleans") << QByteArray(Bytes().u8(8).u32(2).u8(0).u8(200))
                                  << Value(BoolList{false, true});
        // Tag 16 carries no zone flag and is read as local time.
        QTest::newRow("zoneless date-time reads as local")
            << QByteArray(Bytes().u8(16).f64(1700000000123.0))
            << Value(QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::LocalTime));
        QTest::newRow("date-time flag 0 is local")
            << QByteArray(Bytes().u8(18).f64(5.0).u8(0))
            << Value(QDateTime::fromMSecsSinceEpoch(5, Qt::LocalTime));
        QTest::newRow("date-time milliseconds truncated")
            << QByteArray(Bytes().u8(18).f64(5.9).u8(1))
            << Value(QDateTime::fromMSecsSinceEpoch(5, Qt::UTC));
    }
    void decodesForeignForms() {
        QFETCH(QByteArray, bytes);
        QFETCH(Value, expected);
        const auto decoded = decodeAll(bytes);
        QVERIFY(decoded);
        QVERIFY(*decoded == expected);
    }

    // Hostile or unknown content fails with a reason, never reads past the end, and never
    // reserves memory for a count the bytes cannot back.
    void decodeFailures_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // These tags have no meaning, and the message must name the tag number.
        for (int tag : {13, 14, 15, 19, 255})
            QTest::addRow("undefined tag %d", tag)
                << QByteArray(Bytes().u8(quint8(tag)))
                << QStringLiteral("Unsupported value tag %1").arg(tag);
        QTest::newRow("references to other boxes")
            << QByteArray(Bytes().u8(12).u32(0)) << QStringLiteral("tag 12");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("runs past");
        QTest::newRow("short double") << QByteArray(Bytes().u8(2).u32(0)) << "runs past";
        QTest::newRow("text longer than the bytes")
            << QByteArray(Bytes().u8(4).u32(100).raw("abc")) << "runs past";
        // A count of 0xffffffff backed by one byte must fail as running past the end, not trigger
        // a huge reservation.
        QTest::newRow("huge list count")
            << QByteArray(Bytes().u8(10).u32(0xffffffff).u8(0)) << "runs past";
        QTest::newRow("huge map count")
            << QByteArray(Bytes().u8(11).u32(0x7fffffff).u8(0).u8(0)) << "runs past";
        // 0x20000000 doubles of 8 bytes each would need 4 GiB, but only 8 bytes follow.
        QTest::newRow("huge whole-number list")
            << QByteArray(Bytes().u8(6).u32(0x20000000).f64(1)) << "runs past";
        // Each text needs at least its 4-byte length, so 0x40000000 entries would need 4 GiB, but
        // only 4 bytes follow.
        QTest::newRow("huge text list")
            << QByteArray(Bytes().u8(9).u32(0x40000000).u32(0)) << "runs past";
        QTest::newRow("huge byte list") << QByteArray(Bytes().u8(5).u32(0xffffffff)) << "runs past";
        // The inner text announces 1 byte, but the input ends right after its length.
        QTest::newRow("element cut short")
            << QByteArray(Bytes().u8(10).u32(1).u8(4).u32(1)) << "runs past";
        QTest::newRow("NaN whole number")
            << QByteArray(Bytes().u8(1).f64(std::nan(""))) << "not finite";
        QTest::newRow("date-time out of range")
            << QByteArray(Bytes().u8(18).f64(1e17).u8(0)) << "out of range";
        QTest::newRow("big whole number not decimal")
            << QByteArray(Bytes().u8(17).u8(2).raw("1x")) << "not a decimal";
        QByteArray deep;
        // Runs kMaxNesting+1 times, so the innermost null sits one list deeper than the limit
        // allows.
        for (int i = 0; i <= codec::kMaxNesting; ++i)
            deep += Bytes().u8(10).u32(1);
        deep += Bytes().u8(0);
        QTest::newRow("nested too deep") << deep << "nested more than";
    }
    void decodeFailures() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!decodeAll(bytes, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // Exactly kMaxNesting levels must still work; together with "nested too deep" this pins the
    // limit at its boundary.
    void deepestAllowedNestingRoundTrips() {
        const Value value = nested(codec::kMaxNesting);
        const auto decoded = decodeAll(encode(value));
        QVERIFY(decoded);
        QVERIFY(*decoded == value);
    }

    // A value the file cannot hold fails with a reason naming its kind and writes nothing.
    void encodeFailures_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("invalid date-time") << Value(QDateTime()) << "date-time";
        QTest::newRow("big whole number with a letter") << Value(BigInt{"12a"}) << "big whole";
        // The digit count is written in one byte (see exactBytes), so 256 digits cannot be
        // written.
        QTest::newRow("big whole number too long")
            << Value(BigInt{QByteArray(256, '7')}) << "big whole";
        QTest::newRow("nested too deep") << nested(codec::kMaxNesting + 1) << "nested";
        // The map adds one level above a value that is already at the limit.
        QTest::newRow("deep inside a map")
            << Value::map({{"a", nested(codec::kMaxNesting)}}) << "nested";
    }
    void encodeFailures() {
        QFETCH(Value, value);
        QFETCH(QString, message);
        // A prefilled buffer shows that a failure neither appends to the output nor truncates it.
        QByteArray out("keep");
        const Result<> written = codec::appendValue(out, value);
        QVERIFY(!written);
        QVERIFY2(written.error().contains(message), qPrintable(written.error()));
        QCOMPARE(out, QByteArray("keep"));
    }

    // The list holds a shared pointer to itself, so encoding it never reaches a leaf; it must fail
    // and write nothing.
    void listContainingItselfFailsCleanly() {
        auto list = std::make_shared<ValueList>();
        list->push_back(Value(list));
        QByteArray out;
        QVERIFY(!codec::appendValue(out, Value(list)));
        QVERIFY(out.isEmpty());
        list->clear(); // breaks the cycle so the list is freed
    }

    // The frame of queryPackages := false, byte for byte.
    void frameBytes() {
        QByteArray out;
        const Value value(false);
        QVERIFY(frames::appendFrame(out, QStringLiteral("queryPackages"), &value));
        // The 25 in the length field counts the 21-byte body plus the 4-byte checksum, so it
        // includes the length field itself. Key kind 1 is a text key with a one-byte length of 13,
        // followed by false as tag 3 and byte 0.
        const QByteArray body = Bytes().u32(25).u8(1).u8(13).raw("queryPackages").u8(3).u8(0);
        QCOMPARE(body.size(), 21);
        // The trailing checksum is the zlib CRC-32 of the body, length field included.
        QCOMPARE(out.toHex(' '), QByteArray(Bytes().raw(body).u32(test::zlibCrc(body))).toHex(' '));
        QCOMPARE(frames::checksum(body), test::zlibCrc(body));
    }

    void deletionAndNumberKeyFrames() {
        QByteArray out;
        // Key kind 0 is a u32 number key. A null value pointer writes a frame with no value, which
        // scans back as a frame whose value is empty.
        QVERIFY(frames::appendFrame(out, quint32(0x01020304), nullptr));
        QCOMPARE(out, test::frame(Bytes().u8(0).u32(0x01020304)));

        std::vector<frames::Frame> found;
        const auto scan = frames::scanFrames(out, [&](frames::Frame&& f) { found.push_back(f); });
        QVERIFY(scan && !scan->damaged);
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(std::get<quint32>(found[0].key), quint32(0x01020304));
        QVERIFY(!found[0].value);
    }

    void keyLongerThan255BytesIsRefused() {
        QByteArray out;
        const Value value(1);
        // 255 bytes is the longest key accepted. Each é takes two bytes in UTF-8, so 128 of them
        // make 256 and are refused without touching out.
        QVERIFY(frames::appendFrame(out, QString(255, QLatin1Char('k')), &value));
        const qsizetype size = out.size();
        QVERIFY(!frames::appendFrame(out, QString(128, QChar(0x00e9)), &value)); // 256 bytes
        QCOMPARE(out.size(), size);
    }

    // Where reading stops, and why.
    void scan_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("soundFrames");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("error");

        // The scan rows are built from two small valid frames, a and b, plus copies of b with
        // single bytes changed.
        const QByteArray a = test::frame(Bytes().textKey("a").text("1"));
        const QByteArray b = test::frame(Bytes().textKey("b").u8(0));
        QByteArray flipped = b;
        // Flips one bit inside b's body, so its checksum fails. Scanning stops there even though a
        // sound copy of a follows.
        flipped[6] = char(flipped[6] ^ 0x40);
        QByteArray shortLength = b;
        // The length field then reads below 8, the size of a frame with only its length field and
        // checksum.
        shortLength[0] = 7;

        QTest::newRow("empty") << QByteArray() << 0 << false << QString();
        QTest::newRow("two frames") << a + b << 2 << false << QString();
        // Damage is a broken frame, where the structure or checksum fails. Scanning stops, and
        // soundEnd marks where the last sound frame ended.
        QTest::newRow("three stray bytes") << a + QByteArray(3, 'x') << 1 << true << QString();
        QTest::newRow("cut mid-frame") << a + b.left(b.size() - 1) << 1 << true << QString();
        QTest::newRow("length below 8") << a + shortLength << 1 << true << QString();
        QTest::newRow("length past the end")
            << a + QByteArray(Bytes().u32(1000).raw("xxxxxx")) << 1 << true << QString();
        QTest::newRow("flipped byte") << a + flipped + a << 1 << true << QString();
        // Bytes left after the value inside a sound frame are ignored, and scanning continues with
        // the next frame.
        QTest::newRow("bytes after the value are skipped")
            << test::frame(Bytes().textKey("a").u8(0).raw("junk")) + a << 2 << false << QString();
        // A frame whose checksum passes but whose key kind is unknown yields an error for the
        // whole scan rather than damage.
        QTest::newRow("bad key byte") << a + test::frame(Bytes().u8(2).u8(1).raw("a")) << 1 << false
                                      << frames::unsupportedKeyMessage();
        QTest::newRow("frame of length 8")
            << test::frame(QByteArray()) << 0 << false << QStringLiteral("runs past");
        QTest::newRow("key past the frame")
            << test::frame(Bytes().u8(1).u8(9).raw("ab")) << 0 << false << "runs past";
        QTest::newRow("count past the frame")
            << test::frame(Bytes().textKey("a").u8(10).u32(5).u8(0)) << 0 << false << "runs past";
        QTest::newRow("undefined tag")
            << test::frame(Bytes().textKey("a").u8(13)) << 0 << false << "tag 13";
    }
    void scan() {
        QFETCH(QByteArray, file);
        QFETCH(int, soundFrames);
        QFETCH(bool, damaged);
        QFETCH(QString, error);
        int count = 0;
        qint64 end = 0;
        const auto result = frames::scanFrames(file, [&](frames::Frame&& frame) {
            // Frames must be reported in order and back to back. end adds up their lengths so it
            // can be compared with soundEnd.
            QCOMPARE(frame.offset, end);
            end += frame.length;
            ++count;
        });
        QCOMPARE(count, soundFrames);
        if (error.isEmpty()) {
            QVERIFY(result);
            QCOMPARE(result->damaged, damaged);
            QCOMPARE(result->soundEnd, end);
        } else {
            // A sound frame that cannot be understood is no damage: it is reported, never cut.
            QVERIFY(!damaged);
            QVERIFY(!result);
            QVERIFY2(result.error().contains(error), qPrintable(result.error()));
        }
    }
};

QTEST_GUILESS_MAIN(TestValueCodec)
#include "test_value_codec.moc"
