/*
 * Unit tests for the stored transfer histories. Received files are recorded through
 * methods::storeHistory and ReceivedHistoryWriter under the key "fileInfo"; shared files go
 * through storeSentFileHistory under "sentHistory". Further tests cover the helpers that turn
 * entries into page models, date text and file icons. Each test gets a new temporary home and
 * store box "appData". restart() resets the store and reopens it from its file, so checks after it
 * show what was written to disk rather than what was held in memory. init makes any warning fail
 * the test, so a test that expects one announces it with ignoreMessage first.
 */
#include "methods/history.h"
#include "models/share_history_model.h"
#include "services/receive/received_history_writer.h"
#include "store/box.h"
#include "support/temp_home.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace dravnel;
using dravnel::methods::FileIcon;
using dravnel::store::Store;
using dravnel::store::Value;

// Registers store::Value with Qt's meta-type system so it can be carried in a QVariant.
Q_DECLARE_METATYPE(dravnel::store::Value)

namespace {

// Collects one field of every entry in list order, so a test can compare a whole history's order
// in one QCOMPARE. An absent list gives an empty result, and a value that is not text shows as
// "?".
QStringList fieldOf(const std::optional<store::SharedList>& list, const QString& field) {
    QStringList values;
    if (!list)
        return values;
    for (const Value& entry : **list)
        values << entry.find(field)->toText().value_or(QStringLiteral("?"));
    return values;
}

// Lists an entry's keys in the order its map yields them, for comparing the stored layout of an
// entry.
QStringList keysOf(const Value& entry) {
    QStringList keys;
    for (const auto& [key, value] : *entry.toMap())
        keys << key.toText().value_or(QStringLiteral("?"));
    return keys;
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

    // Looked up on every call instead of being kept, because restart() resets the store and opens
    // the box again.
    store::Box& box() { return Store::box(QStringLiteral("appData")); }

    // Closes the store and opens it again from its file, as a restart of the program would.
    void restart() {
        Store::reset();
        Store::init(m_home->filePath(QStringLiteral("Documents")));
        QVERIFY(Store::openBox(QStringLiteral("appData")));
    }

    // Size of the store's file on disk, used to tell whether anything was written.
    qint64 fileSize() { return QFile(box().storeFilePath()).size(); }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        restart();
        // The pattern matches every warning, so any warning not announced beforehand with
        // ignoreMessage fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }
    void cleanup() {
        // The store is closed before the temporary home holding its file is removed.
        Store::reset();
        m_home.reset();
    }

    void receivedFilesNewestFirst() {
        // A new store holds no history, so the read gives an empty optional rather than an empty
        // list.
        QVERIFY(!methods::getHistory());
        // The clock readings before and after the stores bound the date each entry receives.
        const QDateTime before = QDateTime::currentDateTime();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            methods::storeHistory(box(), QStringLiteral("/home/me/Downloads/Dravnel/") + name);
        const QDateTime after = QDateTime::currentDateTime();

        const auto list = methods::getHistory();
        // Newest first: c.txt was stored last and comes first.
        QCOMPARE(fieldOf(list, "fileName"), QStringList({"c.txt", "b.txt", "a.txt"}));
        QCOMPARE(keysOf((*list)->front()), QStringList({"fileName", "date", "filePath"}));
        const QDateTime date = *(*list)->front().find("date")->toDateTime();
        // The date is kept in local time, not converted to UTC.
        QCOMPARE(date.timeSpec(), Qt::LocalTime);
        QVERIFY(before <= date && date <= after);

        restart();
        const auto reread = methods::getHistory();
        QCOMPARE(fieldOf(reread, "fileName"), QStringList({"c.txt", "b.txt", "a.txt"}));
        QCOMPARE(fieldOf(reread, "filePath").front(),
                 QStringLiteral("/home/me/Downloads/Dravnel/c.txt"));
        // The date read back after the restart must equal the one held before it.
        const QDateTime stored = *(*reread)->front().find("date")->toDateTime();
        QCOMPARE(stored, date); // to the millisecond
        QCOMPARE(stored.timeSpec(), Qt::LocalTime);
    }

    // The files of a transfer are kept and written together, newest first: nothing reaches
    // the store before the flush, what is still kept when the writer ends is written then, and
    // the delay writes by itself.
    void receivedFilesAreWrittenTogether() {
        // An older entry already in the store shows that the batch goes in front of it.
        methods::storeHistory(box(), QStringLiteral("/d/old.txt"));
        const qint64 before = fileSize();
        {
            ReceivedHistoryWriter writer;
            for (const char* name : {"a.txt", "b.txt", "c.txt"})
                writer.add(QStringLiteral("/d/") + name);
            QCOMPARE(writer.pendingCount(), 3);
            // An unchanged file size shows nothing reached the store before the flush.
            QCOMPARE(fileSize(), before);
            QCOMPARE(fieldOf(methods::getHistory(), "fileName"), QStringList({"old.txt"}));
            // The flush writes all three at once, newest first, ahead of old.txt.
            writer.flush();
            QCOMPARE(writer.pendingCount(), 0);
            QCOMPARE(fieldOf(methods::getHistory(), "fileName"),
                     QStringList({"c.txt", "b.txt", "a.txt", "old.txt"}));
            // d.txt stays pending; the writer's destruction at the closing brace writes it.
            writer.add(QStringLiteral("/d/d.txt"));
        }
        QCOMPARE(fieldOf(methods::getHistory(), "fileName"),
                 QStringList({"d.txt", "c.txt", "b.txt", "a.txt", "old.txt"}));

        ReceivedHistoryWriter delayed;
        // With a 1 ms delay the writer writes by itself. QTRY_COMPARE runs the event loop until
        // the pending count reaches 0.
        delayed.setDelayMs(1);
        delayed.add(QStringLiteral("/d/e.txt"));
        QTRY_COMPARE(delayed.pendingCount(), 0);
        // The restart shows that e.txt reached the file and not only memory.
        restart();
        QCOMPARE(fieldOf(methods::getHistory(), "fileName"),
                 QStringList({"e.txt", "d.txt", "c.txt", "b.txt", "a.txt", "old.txt"}));
    }

    void sharedFilesGoFirstAsOneBlock() {
        // One call with three paths stores them as a block in the order given, not reversed, in
        // front of the earlier "x".
        QVERIFY(methods::storeSentFileHistory({"x"}));
        QVERIFY(methods::storeSentFileHistory({"p1", "p2", "p3"}));
        QCOMPARE(fieldOf(methods::getSentFileHistory(), "filePath"),
                 QStringList({"p1", "p2", "p3", "x"}));
        QVERIFY(!methods::getHistory()); // the other history is untouched
        restart();
        QCOMPARE(fieldOf(methods::getSentFileHistory(), "filePath"),
                 QStringList({"p1", "p2", "p3", "x"}));
    }

    // The file name is whatever follows the last slash or backslash, whichever comes later.
    // "C:\a/b\c.mp3" gives "c.mp3", a path without either is its own name, and a trailing
    // separator gives an empty name.
    void fileNameIsThePathsLastPart_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("Windows path") << "C:\\Users\\me\\Downloads\\Dravnel\\report.pdf"
                                      << "report.pdf";
        QTest::newRow("local path") << "/home/me/notes.txt"
                                    << "notes.txt";
        QTest::newRow("no separator") << "plain name.txt"
                                      << "plain name.txt";
        QTest::newRow("mixed separators") << "C:\\a/b\\c.mp3"
                                          << "c.mp3";
        QTest::newRow("ends in a separator") << "C:\\folder\\"
                                             << "";
    }
    void fileNameIsThePathsLastPart() {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        // The path itself is stored exactly as given, separators unchanged.
        QVERIFY(methods::storeSentFileHistory({path}));
        QCOMPARE(fieldOf(methods::getSentFileHistory(), "fileName"), QStringList({fileName}));
        QCOMPARE(fieldOf(methods::getSentFileHistory(), "filePath"), QStringList({path}));
    }

    void clearing() {
        // Absent histories clear silently and without touching the file.
        const qint64 empty = fileSize();
        // Clearing the received history has no result to check; clearing the shared one reports
        // success even when there was nothing to clear.
        methods::clearHistory();
        QVERIFY(methods::clearSentHistory());
        QCOMPARE(fileSize(), empty);

        methods::storeHistory(box(), "r1");
        QVERIFY(methods::storeSentFileHistory({"s1", "s2"}));
        // After clearing, the reads give no list at all rather than an empty one.
        methods::clearHistory();
        QVERIFY(methods::clearSentHistory());
        QVERIFY(!methods::getHistory());
        QVERIFY(!methods::getSentFileHistory());

        // Storing after a clear starts a new list holding only r2.
        methods::storeHistory(box(), "r2");
        QCOMPARE(fieldOf(methods::getHistory(), "filePath"), QStringList({"r2"}));
        // After the restart the sent history is still absent, so its clearing was written to the
        // file too.
        restart();
        QCOMPARE(fieldOf(methods::getHistory(), "filePath"), QStringList({"r2"}));
        QVERIFY(!methods::getSentFileHistory());
    }

    // The history is the store's list: an entry shows at once to the next read, also to a plain
    // get. A list read before stays as it was: a reader on another thread never sees it change.
    void readsGiveTheStoredList() {
        methods::storeHistory(box(), "r1");
        const auto list = methods::getHistory();
        QVERIFY(list);
        // Compares the pointers: the read gives the very list the box holds, not a copy.
        QCOMPARE(list->get(), box().get(QStringLiteral("fileInfo"))->toList().get());
        methods::storeHistory(box(), "r2");
        QCOMPARE(fieldOf(methods::getHistory(), "filePath"), QStringList({"r2", "r1"}));
        QCOMPARE(methods::getHistory()->get(),
                 box().get(QStringLiteral("fileInfo"))->toList().get());
        // The list read before r2 still has one entry, so storing replaced the box's list instead
        // of changing the shared one.
        QCOMPARE((*list)->size(), std::size_t(1));
    }

    void foreignValueIsLeftAlone() {
        // A text value stands where the received history belongs.
        QVERIFY(box().put(QStringLiteral("fileInfo"), "not a list"));
        // storeHistory is expected to warn and leave the value alone. The ignoreMessage must come
        // before the call, or failOnWarning fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no list")));
        methods::storeHistory(box(), "r1");
        QCOMPARE(box().get(QStringLiteral("fileInfo"))->toText(), QStringLiteral("not a list"));
        // Reading warns as well, and gives no history rather than trying to use the text.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a list")));
        QVERIFY(!methods::getHistory());

        // A stored null counts as no history at all.
        QVERIFY(box().put(QStringLiteral("sentHistory"), Value()));
        QVERIFY(!methods::getSentFileHistory());
        // Storing over the null starts a fresh list.
        QVERIFY(methods::storeSentFileHistory({"s"}));
        QCOMPARE(fieldOf(methods::getSentFileHistory(), "filePath"), QStringList({"s"}));
    }

    void entriesForThePages() {
        // The time carries 250 ms, so the comparison below also checks that milliseconds survive.
        const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 0, 250));
        const Value good =
            Value::map({{"fileName", "a.pdf"}, {"date", when}, {"filePath", "/a.pdf"}});
        const auto entry = ShareHistory::fromMap(good);
        QVERIFY(entry);
        QCOMPARE(entry->fileName, QStringLiteral("a.pdf"));
        QCOMPARE(entry->filePath, QStringLiteral("/a.pdf"));
        QCOMPARE(entry->date, when);

        // fromMap rejects an entry without filePath, a date given as text, and a value that is not
        // a map.
        QVERIFY(!ShareHistory::fromMap(Value::map({{"fileName", "a"}, {"date", when}})));
        QVERIFY(!ShareHistory::fromMap(
            Value::map({{"fileName", "a"}, {"date", "yesterday"}, {"filePath", "/a"}})));
        QVERIFY(!ShareHistory::fromMap(Value("a.pdf")));

        const Value other = Value::map({{"fileName", "b"}, {"date", when}, {"filePath", "/b"}});
        // formData turns a list of entries into the page's model. One bad entry fails the whole
        // list, while an empty input gives an empty list, not a failure.
        const auto list = HistoryList::formData({good, other});
        QVERIFY(list);
        QCOMPARE(list->historyList.size(), 2);
        QCOMPARE(list->historyList[1].fileName, QStringLiteral("b"));
        QVERIFY(!HistoryList::formData({good, Value(1)}));
        QVERIFY(HistoryList::formData({})->historyList.isEmpty());
    }

    // The rows give the format: day in two digits, month and hour without padding, minutes in two
    // digits, then am or pm on a 12-hour clock. Hour 0 shows as 0 rather than 12, while noon shows
    // as 12. So 13:09 becomes "1-09 pm" and 0:30 becomes "0-30 am".
    void dateText_data() {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<QString>("text");
        const auto at = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
        };
        QTest::newRow("noon") << at(2024, 3, 9, 12, 0) << "09-3-2024 12-00 pm";
        QTest::newRow("after midnight") << at(2024, 3, 9, 0, 30) << "09-3-2024 0-30 am";
        QTest::newRow("13:09") << at(2024, 3, 9, 13, 9) << "09-3-2024 1-09 pm";
        QTest::newRow("14:05") << at(2024, 3, 9, 14, 5) << "09-3-2024 2-05 pm";
        QTest::newRow("new year") << at(2025, 1, 1, 0, 7) << "01-1-2025 0-07 am";
        QTest::newRow("before noon") << at(2024, 12, 31, 11, 59) << "31-12-2024 11-59 am";
        QTest::newRow("late") << at(2024, 10, 15, 23, 45) << "15-10-2024 11-45 pm";
        // A UTC value is shown in local time, so it gives the same text as the local 14:05 row.
        QTest::newRow("UTC shown in local time")
            << at(2024, 3, 9, 14, 5).toUTC() << "09-3-2024 2-05 pm";
    }
    void dateText() {
        QFETCH(QDateTime, dateTime);
        QFETCH(QString, text);
        QCOMPARE(methods::getDateString(dateTime), text);
    }

    // A Material icon carries an icon name in source; the other kind carries an asset path. An
    // empty tint means no tint is applied.
    void fileIcons_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("material");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("tint");
        QTest::newRow("pdf") << "pdf" << false << "assets/icons/pdffile.svg"
                             << "";
        QTest::newRow("html") << "html" << true << "html"
                              << "#F44336";
        QTest::newRow("mp3") << "mp3" << true << "audio_file"
                             << "#673AB7";
        QTest::newRow("jpeg") << "jpeg" << false << "assets/icons/jpeg.svg"
                              << "#18FFFF";
        QTest::newRow("png") << "png" << false << "assets/icons/png.svg"
                             << "";
        QTest::newRow("exe") << "exe" << false << "assets/icons/exe.svg"
                             << "#448AFF";
        QTest::newRow("apk") << "apk" << false << "assets/icons/android.svg"
                             << "#00E676";
        QTest::newRow("dart") << "dart" << false << "assets/icons/dart.svg"
                              << "";
        QTest::newRow("mp4") << "mp4" << true << "video_collection_rounded"
                             << "#FFAB40";
        // Only exact lowercase matches get a special icon. "jpg", upper- or mixed-case forms and
        // the empty extension all get the general file icon.
        for (const char* other : {"jpg", "PDF", "", "txt", "Mp4"})
            QTest::addRow("general: '%s'", other) << other << false << "assets/icons/file.svg"
                                                  << "";
    }
    void fileIcons() {
        QFETCH(QString, extension);
        QFETCH(bool, material);
        QFETCH(QString, source);
        QFETCH(QString, tint);
        const FileIcon icon = methods::getFileIcon(extension);
        QCOMPARE(icon.kind == FileIcon::Kind::Material, material);
        QCOMPARE(icon.source, source);
        QCOMPARE(icon.tint, tint);
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
