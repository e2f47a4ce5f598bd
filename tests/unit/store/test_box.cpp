/*
 * Tests the append-only store box. Each put or remove appends a frame to appdata.box, and opening
 * replays the frames. A damaged tail is cut back to the last sound frame. Once enough obsolete
 * frames pile up, the file is rewritten by way of appdata.boxc. Cases open a Box directly in a
 * fresh temporary folder that open must create. They compare file bytes with frames built by
 * frameOf or spelled out with Bytes, and fail on any warning not announced with ignoreMessage.
 * Further cases cover a write the disk refuses, the lock that keeps a second process out, and
 * Store's registry of open boxes.
 */
#include "byte_builder.h"
#include "store/box.h"
#include "store/frame_codec.h"
#include "support/temp_home.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace dravnel;
using namespace dravnel::store;
using dravnel::test::Bytes;

// Lets Value be used as a QTest data column.
Q_DECLARE_METATYPE(dravnel::store::Value)

namespace {

// The box name every open uses; its files in the folder are appdata.box, appdata.boxc and
// appdata.lock.
const QString kName = QStringLiteral("appData");

// Gives an empty array when the file cannot be opened.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sound frames at the start of a file.
std::vector<frames::Frame> framesOf(const QByteArray& file) {
    // Stops at the first frame scanFrames cannot read and warns. Since init fails a case on any
    // unexpected warning, a case that reaches this fails.
    std::vector<frames::Frame> found;
    if (!frames::scanFrames(file, [&](frames::Frame&& f) { found.push_back(f); }))
        qWarning("the file holds a frame that cannot be read");
    return found;
}

// Keys of the sound frames in file order, repeats included; every key read here must be text.
QStringList keysOf(const QByteArray& file) {
    QStringList keys;
    for (const auto& frame : framesOf(file))
        keys << std::get<QString>(frame.key);
    return keys;
}

// Encodes one frame with the same codec the box uses. Encoding failure aborts the run, since
// without the frame there is nothing to compare against.
QByteArray frameOf(const QString& key, const Value& value) {
    QByteArray out;
    if (!frames::appendFrame(out, key, &value))
        qFatal("cannot encode the test's frame");
    return out;
}

#ifdef Q_OS_UNIX
// Lets files of this process grow only to `limit` bytes, as a full disk would; writes past it
// fail with EFBIG instead of killing the process.
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ turns going over the limit into a plain write error. The old limit and the
    // old handler are kept for the destructor.
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit reduced = m_old;
        reduced.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &reduced);
    }
    // Restores both, so the limit holds only for the object's scope.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
#endif

} // namespace

// Each case gets a new temporary home from init; cleanup resets Store and deletes the home
// afterwards.
class TestBox : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    QString m_folder;

    QString storePath() const { return m_folder + QStringLiteral("/appdata.box"); }
    QString compactionPath() const { return m_folder + QStringLiteral("/appdata.boxc"); }

    // A failed open is logged as a warning, which fails the case under failOnWarning, and nullptr
    // is returned.
    std::unique_ptr<Box> open() {
        Result<std::unique_ptr<Box>> opened = Box::open(m_folder, kName);
        if (!opened) {
            qWarning().noquote() << "open failed:" << opened.error();
            return nullptr;
        }
        return std::move(*opened);
    }

    // Returns the open error, or an empty string on success; an opened box is dropped at once,
    // letting its lock go.
    QString openError() {
        const Result<std::unique_ptr<Box>> opened = Box::open(m_folder, kName);
        return opened ? QString() : opened.error();
    }

    // Three puts as start-up makes them on a fresh store.
    void seed(Box& box) {
        QVERIFY(box.put(QStringLiteral("avatarPath"), "assets/avatars/1.png"));
        QVERIFY(box.put(QStringLiteral("username"), "testhost user"));
        QVERIFY(box.put(QStringLiteral("queryPackages"), false));
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        m_folder = m_home->filePath(QStringLiteral("Documents/deeper")); // made by open
        // Any warning that ignoreMessage did not announce fails the case.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }
    void cleanup() {
        // Clears the boxes Store holds open, so a case that used Store leaves none behind.
        Store::reset();
        m_home.reset();
    }

    // Opening makes an empty store file and a lock file; the three seeding puts then add one frame
    // each.
    void freshStoreGetsThreeFrames() {
        auto box = open();
        QVERIFY(box);
        QVERIFY(QFileInfo::exists(storePath()));
        QCOMPARE(readFile(storePath()).size(), 0);
        QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/appdata.lock")));
        seed(*box);

        const QByteArray file = readFile(storePath());
        QCOMPARE(keysOf(file), QStringList({"avatarPath", "username", "queryPackages"}));
        // The last 25 bytes: length 25, a text key of 13 letters, the value bytes 3 and 0, and a
        // CRC over those 21 bytes.
        const QByteArray body = Bytes().u32(25).u8(1).u8(13).raw("queryPackages").u8(3).u8(0);
        QCOMPARE(file.right(25).toHex(' '),
                 QByteArray(Bytes().raw(body).u32(test::zlibCrc(body))).toHex(' '));
        QCOMPARE(box->get(QStringLiteral("username"))->toText(), QStringLiteral("testhost user"));
    }

    // One row per kind of Value. Each is written under a text key and a number key, then compared
    // after reopening. The edge rows are -2^52, an integer beyond 64 bits, a local time with
    // milliseconds and a UTC time just before 1970.
    void valuesSurviveReopen_data() {
        QTest::addColumn<Value>("value");
        QTest::newRow("null") << Value();
        QTest::newRow("whole number") << Value(qint64(-(qint64(1) << 52)));
        QTest::newRow("real number") << Value(2.5);
        QTest::newRow("boolean") << Value(true);
        QTest::newRow("text") << Value(QStringLiteral("Ünïcode ✓"));
        QTest::newRow("bytes") << Value(QByteArray("\x01\x02", 2));
        QTest::newRow("whole numbers") << Value(IntList{3, -4});
        QTest::newRow("real numbers") << Value(RealList{3.25});
        QTest::newRow("booleans") << Value(BoolList{false, true});
        QTest::newRow("texts") << Value(QStringList{"x", "y"});
        QTest::newRow("list") << Value::list({1, Value(), "z", Value::list()});
        QTest::newRow("map") << Value::map({{"k", 1}, {7, "seven"}});
        QTest::newRow("big whole number") << Value(BigInt{"98765432109876543210"});
        QTest::newRow("local date-time, milliseconds kept")
            << Value(QDateTime(QDate(2024, 3, 9), QTime(12, 0, 0, 123), Qt::LocalTime));
        QTest::newRow("UTC date-time")
            << Value(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    }
    void valuesSurviveReopen() {
        QFETCH(Value, value);
        {
            // The first box goes out of scope before the second open, so its lock is released and
            // the values come back from the file.
            auto box = open();
            QVERIFY(box);
            QVERIFY(box->put(QStringLiteral("k"), value));
            QVERIFY(box->put(quint32(42), value));
        }
        auto box = open();
        QVERIFY(box);
        QVERIFY(box->contains(QStringLiteral("k")));
        QVERIFY(*box->get(QStringLiteral("k")) == value);
        QVERIFY(*box->get(quint32(42)) == value);
        QVERIFY(!box->get(QStringLiteral("absent")));
    }

    // Removing an absent key succeeds without writing. Removing a present one appends a fourth
    // frame with no value, and the key stays gone after reopening.
    void deletionsAndAbsentKeys() {
        {
            auto box = open();
            QVERIFY(box);
            seed(*box);
            const qint64 size = readFile(storePath()).size();
            QVERIFY(box->remove(QStringLiteral("fileInfo")));
            QCOMPARE(readFile(storePath()).size(), size); // nothing written

            QVERIFY(box->remove(QStringLiteral("username")));
            QVERIFY(!box->contains(QStringLiteral("username")));
            const auto frames = framesOf(readFile(storePath()));
            QCOMPARE(frames.size(), std::size_t(4));
            QVERIFY(!frames.back().value); // a deletion frame
        }
        auto box = open();
        QVERIFY(box);
        QVERIFY(!box->contains(QStringLiteral("username")));
        QVERIFY(box->contains(QStringLiteral("avatarPath")));
    }

    void putAllWritesOnce() {
        auto box = open();
        QVERIFY(box);
        // Two keys in one call come out as two frames, in call order.
        QVERIFY(box->putAll({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}));
        QCOMPARE(keysOf(readFile(storePath())), QStringList({"a", "b"}));

        // One bad value fails the whole call before anything changes.
        const Result<> written =
            box->putAll({{QStringLiteral("a"), 5}, {QStringLiteral("c"), QDateTime()}});
        QVERIFY(!written);
        // The error names the date-time; a keeps 1, c stays absent and the file is unchanged.
        QVERIFY2(written.error().contains(QStringLiteral("date-time")),
                 qPrintable(written.error()));
        QCOMPARE(box->get(QStringLiteral("a"))->toInt(), 1);
        QVERIFY(!box->contains(QStringLiteral("c")));
        QCOMPARE(keysOf(readFile(storePath())), QStringList({"a", "b"}));
    }

    // A 256-character key is refused, and nothing reaches the file.
    void refusedKeyWritesNothing() {
        auto box = open();
        QVERIFY(box);
        QVERIFY(!box->put(QString(256, QLatin1Char('k')), 1));
        QCOMPARE(readFile(storePath()).size(), 0);
    }

    // get hands out the very list the box holds, so a push shows in later gets. It does not reach
    // the file, though: after reopening, only the written a is there.
    void liveListsAreShared() {
        {
            auto box = open();
            QVERIFY(box);
            QVERIFY(box->put(QStringLiteral("list"), Value::list({"a"})));
            const SharedList list = box->get(QStringLiteral("list"))->toList();
            list->push_back(Value("b"));
            QCOMPARE(box->get(QStringLiteral("list"))->toList().get(), list.get());
            QCOMPARE(box->get(QStringLiteral("list"))->toList()->size(), std::size_t(2));
        }
        auto box = open();
        QVERIFY(box);
        QVERIFY(*box->get(QStringLiteral("list")) == Value::list({"a"}));
    }

    // A torn or damaged tail is cut away; what came before it is kept, and the next write goes
    // where the damage began.
    void recoversDamagedTail_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QStringList>("kept");

        const QByteArray a = frameOf(QStringLiteral("a"), "one");
        const QByteArray b = frameOf(QStringLiteral("b"), 2);
        const QByteArray c = frameOf(QStringLiteral("c"), Value::list({true}));
        // Flipping one bit inside b's body breaks its CRC.
        QByteArray flipped = b;
        flipped[8] = char(flipped[8] ^ 0x01);

        QTest::newRow("last frame cut mid-way")
            << a + b + c.left(c.size() - 3) << QStringList({"a", "b"});
        // Three bytes are not even a whole length field.
        QTest::newRow("only a length left") << a + b + c.left(3) << QStringList({"a", "b"});
        QTest::newRow("flipped byte in a middle frame") << a + flipped + c << QStringList({"a"});
        // A length of 4 is shorter than the length and CRC fields alone, so the scan stops there,
        // and b after it is lost too.
        QTest::newRow("impossible length")
            << a + QByteArray(Bytes().u32(4).u32(0)) + b << QStringList({"a"});
        // Damage in the first frame leaves nothing, even though frame a after it is intact.
        QTest::newRow("damage at the start") << flipped + a << QStringList();
    }
    // soundEnd marks where the kept part ends. Opening must cut the file to exactly that point,
    // and the next put must land right after it.
    void recoversDamagedTail() {
        QFETCH(QByteArray, tail);
        QFETCH(QStringList, kept);
        QDir().mkpath(m_folder);
        QVERIFY(test::writeFile(storePath(), tail));
        const Result<frames::ScanResult> scanned = frames::scanFrames(tail, [](auto&&) {});
        QVERIFY(scanned);
        const QByteArray sound = tail.left(scanned->soundEnd);

        QTest::ignoreMessage(QtWarningMsg, "Recovering corrupted box.");
        {
            auto box = open();
            QVERIFY(box);
            QCOMPARE(readFile(storePath()), sound);
            for (const char* key : {"a", "b", "c"})
                QCOMPARE(box->contains(key), kept.contains(key));
            QVERIFY(box->put(QStringLiteral("d"), 4));
            QCOMPARE(readFile(storePath()), sound + frameOf(QStringLiteral("d"), 4));
        }
        auto box = open(); // sound now: no message
        QVERIFY(box);
        QCOMPARE(box->get(QStringLiteral("d"))->toInt(), 4);
    }

    // A sound frame that cannot be read is not a torn write: opening fails and nothing is cut.
    void unreadableSoundFrameFailsOpen_data() {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("message");
        // Each bad frame has a valid length and CRC, so it is not taken for a torn write; the row
        // gives the part of the open error that names its cause.
        QTest::newRow("bad key byte") << test::frame(Bytes().u8(2).u8(1).raw("k").u8(0))
                                      << QStringLiteral("Unsupported key type. Frame might be "
                                                        "corrupted.");
        QTest::newRow("undefined tag") << test::frame(Bytes().textKey("k").u8(14))
                                       << QStringLiteral("Unsupported value tag 14");
        QTest::newRow("references into other boxes")
            << test::frame(Bytes().textKey("k").u8(12).u32(0)) << QStringLiteral("tag 12");
        // Counts and lengths are checked against the frame's end, so a count of 1000000 or a text
        // length near 2^32 is refused instead of being read past the frame.
        QTest::newRow("count past the frame")
            << test::frame(Bytes().textKey("k").u8(11).u32(1000000).u8(0).u8(0))
            << QStringLiteral("runs past the end of its frame");
        QTest::newRow("text past the frame")
            << test::frame(Bytes().textKey("k").u8(4).u32(0xffffff00).raw("ab"))
            << QStringLiteral("runs past the end of its frame");
    }
    // The bad frame sits between two good ones. Opening must fail with a message naming both the
    // cause and the file, and leave the bytes untouched.
    void unreadableSoundFrameFailsOpen() {
        QFETCH(QByteArray, bad);
        QFETCH(QString, message);
        QDir().mkpath(m_folder);
        const QByteArray content =
            frameOf(QStringLiteral("a"), 1) + bad + frameOf(QStringLiteral("b"), 2);
        QVERIFY(test::writeFile(storePath(), content));

        const QString error = openError();
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY2(error.contains(storePath()), qPrintable(error));
        QCOMPARE(readFile(storePath()), content);
        // The failed open let go of the lock: the same error again, not "locked".
        QVERIFY(openError().contains(message));
    }

    // a, b and c, then sixty more puts of b, make 63 frames, 60 of them obsolete. The 61st
    // obsolete frame sets off the rewrite. The rewrite keeps one frame per live key, with the
    // newest value, b, last.
    void compactsOnSixtyFirstObsoleteFrame() {
        auto box = open();
        QVERIFY(box);
        QVERIFY(box->put(QStringLiteral("a"), "first"));
        QVERIFY(box->put(QStringLiteral("b"), 0));
        QVERIFY(box->put(QStringLiteral("c"), Value::list({1})));
        for (int i = 1; i <= 60; ++i)
            QVERIFY(box->put(QStringLiteral("b"), i));
        QCOMPARE(framesOf(readFile(storePath())).size(), std::size_t(63));

        QVERIFY(box->put(QStringLiteral("b"), 61));
        QCOMPARE(readFile(storePath()), frameOf(QStringLiteral("a"), "first") +
                                            frameOf(QStringLiteral("c"), Value::list({1})) +
                                            frameOf(QStringLiteral("b"), 61));
        QVERIFY(!QFileInfo::exists(compactionPath()));

        // Writes go on after the rewritten frames, and a second compaction finds them at their
        // new places.
        QVERIFY(box->put(QStringLiteral("d"), "dee"));
        // After d, 61 puts of a make 61 obsolete frames again: the old a plus a=0 to 59. The
        // second rewrite therefore leaves c, b, d and a=60 in that order.
        for (int i = 0; i < 61; ++i)
            QVERIFY(box->put(QStringLiteral("a"), i));
        QCOMPARE(keysOf(readFile(storePath())), QStringList({"c", "b", "d", "a"}));
        box.reset();

        box = open();
        QVERIFY(box);
        QCOMPARE(box->get(QStringLiteral("a"))->toInt(), 60);
        QCOMPARE(box->get(QStringLiteral("b"))->toInt(), 61);
        QVERIFY(*box->get(QStringLiteral("c")) == Value::list({1}));
        QCOMPARE(box->get(QStringLiteral("d"))->toText(), QStringLiteral("dee"));
    }

    // The removed a value and 60 replaced b values make 61 obsolete frames at the last put. The
    // rewrite leaves only b=59, with neither a nor its deletion frame.
    void compactionDropsDeletedKeys() {
        auto box = open();
        QVERIFY(box);
        QVERIFY(box->put(QStringLiteral("a"), 1));
        QVERIFY(box->put(QStringLiteral("b"), 1));
        QVERIFY(box->remove(QStringLiteral("a")));
        for (int i = 0; i < 60; ++i)
            QVERIFY(box->put(QStringLiteral("b"), i));
        QCOMPARE(readFile(storePath()), frameOf(QStringLiteral("b"), 59));
        box.reset();
        box = open();
        QVERIFY(box);
        QVERIFY(!box->contains(QStringLiteral("a")));
    }

    // 70 frames of a found at open already count as 69 obsolete ones. Opening rewrites nothing,
    // but the next put goes over the limit and compacts to a=69 followed by x.
    void obsoleteFramesFoundAtOpenCount() {
        QDir().mkpath(m_folder);
        QByteArray content;
        for (int i = 0; i < 70; ++i)
            content += frameOf(QStringLiteral("a"), i);
        QVERIFY(test::writeFile(storePath(), content));

        auto box = open();
        QVERIFY(box);
        QCOMPARE(box->get(QStringLiteral("a"))->toInt(), 69);
        QCOMPARE(readFile(storePath()), content); // opening alone rewrites nothing
        QVERIFY(box->put(QStringLiteral("x"), true));
        QCOMPARE(readFile(storePath()),
                 frameOf(QStringLiteral("a"), 69) + frameOf(QStringLiteral("x"), true));
    }

    // A lone appdata.boxc with no store file is taken as a finished rewrite. It becomes the store
    // file and is removed under its own name.
    void compactionFileIsSettledAtOpen() {
        QDir().mkpath(m_folder);
        const QByteArray content = frameOf(QStringLiteral("username"), "restored");
        QVERIFY(test::writeFile(compactionPath(), content));
        QTest::ignoreMessage(QtWarningMsg, "Restoring compacted file.");
        {
            auto box = open();
            QVERIFY(box);
            QCOMPARE(box->get(QStringLiteral("username"))->toText(), QStringLiteral("restored"));
            QVERIFY(!QFileInfo::exists(compactionPath()));
            QCOMPARE(readFile(storePath()), content);
        }
        // Beside a store file, a compaction file is the leftover of an unfinished rewrite.
        QVERIFY(test::writeFile(compactionPath(), frameOf(QStringLiteral("username"), "stale")));
        // The stale copy is removed, and the value restored earlier still stands.
        auto box = open();
        QVERIFY(box);
        QCOMPARE(box->get(QStringLiteral("username"))->toText(), QStringLiteral("restored"));
        QVERIFY(!QFileInfo::exists(compactionPath()));
    }

    // The store file shrank behind the box's back: the rewrite fails, the file stays as it is,
    // the put that set it off reports it although its own frame is written, and no further
    // rewrite is tried.
    void compactionOfShortenedFileFails() {
        // Announced first, because the warning is logged during the 61st put.
        QTest::ignoreMessage(QtWarningMsg, "Could not compact box: Unexpected EOF.");
        auto box = open();
        QVERIFY(box);
        QVERIFY(box->put(QStringLiteral("a"), 1));
        QVERIFY(box->put(QStringLiteral("b"), 1));
        // Emptying the file behind the open box makes the rewrite hit end of file.
        QVERIFY(QFile::resize(storePath(), 0));

        for (int i = 0; i < 60; ++i)
            QVERIFY(box->put(QStringLiteral("b"), i));
        const Result<> written = box->put(QStringLiteral("b"), 60);
        QVERIFY(!written);
        QCOMPARE(written.error(), QStringLiteral("Could not compact box: Unexpected EOF."));
        QCOMPARE(box->get(QStringLiteral("b"))->toInt(), 60);
        // The failed rewrite leaves the 61 appended b frames. After that, 70 more puts append
        // without another try, for 131 frames.
        QCOMPARE(framesOf(readFile(storePath())).size(), std::size_t(61));
        for (int i = 0; i < 70; ++i)
            QVERIFY(box->put(QStringLiteral("b"), i));
        QCOMPARE(framesOf(readFile(storePath())).size(), std::size_t(131));
        box.reset();

        box = open(); // the stray compaction file goes
        QVERIFY(box);
        QVERIFY(!QFileInfo::exists(compactionPath()));
        QCOMPARE(box->get(QStringLiteral("b"))->toInt(), 69);
    }

    // One key the box does not have yet, and one that seeding already gave a value.
    void failedWriteIsTakenBack_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("new key") << QStringLiteral("fresh");
        QTest::newRow("existing key") << QStringLiteral("username");
    }
    // With the file capped ten bytes past its current size, a 100-character put is cut short. The
    // box must report an error naming the file, keep the old value (or absence) in memory, trim
    // the file back to its earlier bytes, and carry on writing from there.
    void failedWriteIsTakenBack() {
#ifndef Q_OS_UNIX
        QSKIP("simulates a full disk with RLIMIT_FSIZE");
#else
        QFETCH(QString, key);
        auto box = open();
        QVERIFY(box);
        seed(*box);
        const QByteArray before = readFile(storePath());
        const std::optional<Value> old = box->get(key);

        Result<> written;
        {
            // Room for a few bytes only, so part of the frame reaches the disk.
            FileSizeLimit limit(rlim_t(before.size() + 10));
            written = box->put(key, QString(100, QLatin1Char('x')));
        }
        QVERIFY(!written);
        QVERIFY2(written.error().contains(storePath()), qPrintable(written.error()));
        QCOMPARE(box->get(key).has_value(), old.has_value());
        if (old)
            QVERIFY(*box->get(key) == *old);
        QCOMPARE(readFile(storePath()), before);

        // The box goes on working from the old end.
        QVERIFY(box->put(key, "after"));
        box.reset();
        box = open();
        QVERIFY(box);
        QCOMPARE(box->get(key)->toText(), QStringLiteral("after"));
#endif
    }

    // The helper program named by STORE_OPEN_HELPER opens the same folder in another process.
    // While this box is open, it must exit 1 with the lock message and the folder. After the box
    // is dropped, it must exit 0.
    void secondProcessCannotOpen() {
        auto box = open();
        QVERIFY(box);
        QProcess helper;
        helper.start(QStringLiteral(STORE_OPEN_HELPER), {m_folder});
        QVERIFY(helper.waitForFinished(30000));
        QCOMPARE(helper.exitCode(), 1);
        const QString message = QString::fromLocal8Bit(helper.readAllStandardError());
        QVERIFY2(message.contains(QStringLiteral("locked by another running copy")),
                 qPrintable(message));
        QVERIFY2(message.contains(m_folder), qPrintable(message));

        box.reset(); // gives the lock back
        helper.start(QStringLiteral(STORE_OPEN_HELPER), {m_folder});
        QVERIFY(helper.waitForFinished(30000));
        QCOMPARE(helper.exitCode(), 0);
    }

    // openBox fails until init gives a folder. After that, box names are matched without regard to
    // case, so APPDATA returns the same Box, and reset closes every box.
    void storeOpensEachBoxOnce() {
        QVERIFY(!Store::openBox(kName)); // no folder yet
        Store::init(m_folder);
        QVERIFY(!Store::isOpen(kName));
        const Result<Box*> first = Store::openBox(kName);
        QVERIFY(first);
        const Result<Box*> again = Store::openBox(QStringLiteral("APPDATA"));
        QCOMPARE(*again, *first);
        QCOMPARE(&Store::box(kName), *first);
        QVERIFY(Store::isOpen(kName));
        QCOMPARE(Store::box(kName).storeFilePath(), storePath());
        Store::reset();
        QVERIFY(!Store::isOpen(kName));
    }
};

QTEST_GUILESS_MAIN(TestBox)
#include "test_box.moc"
