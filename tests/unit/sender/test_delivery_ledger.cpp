// The receivers list as the sender judges it from the reports it gets and the bytes it served.

#include "controllers/receiver_data_controller.h"
#include "services/send/delivery_ledger.h"

#include <QTest>

using namespace dravnel;
using namespace dravnel::sender_routes;

namespace {

// Two distinct loopback addresses; the ledger keeps its records per address, so bytes served to
// `kOther` never count for `kReceiver`.
const QHostAddress kReceiver(QStringLiteral("127.0.0.5"));
const QHostAddress kOther(QStringLiteral("127.0.0.6"));
// Three files, so every report announces a count of 3 and file number N names `kNames[N-1]`.
const QStringList kNames = {QStringLiteral("a.txt"), QStringLiteral("b.pdf"),
                            QStringLiteral("c.bin")};
// The default file size; a serve step may override it with its sixth word.
constexpr qint64 kSize = 100;

// For N of 1 or more, builds a report saying the receiver is about to fetch file N of 3. For N
// equal to 0, builds the final report, with an empty file name and the completed flag set.
ProgressReport report(int fileNumber) {
    const bool done = fileNumber == 0;
    return {QStringLiteral("7"), ReceiverReport{QStringLiteral("Bo"), QStringLiteral("linux"),
                                                done ? QString() : kNames.at(fileNumber - 1),
                                                fileNumber, int(kNames.size()), done}};
}

// Plays a script on a ledger and answers the status lines of every entry published for it.
// Steps: "report N" (the receiver is about to fetch file N; 0 is its final report),
// "serve I FROM BYTES end|gone [SIZE]" (an answer with file I from offset FROM ended, complete
// or with the receiver gone, after BYTES bytes; files are 100 bytes unless SIZE says),
// "serve-other ..." (the same to another address).
QStringList play(const QStringList& script) {
    // Gathers the status text of each entry the ledger publishes, in publishing order, so a row
    // can compare the whole sequence.
    QStringList statuses;
    // `filesReceived` comes from the ledger's own judgement of what it served, not from the
    // receiver; false selects the file wording rather than the text wording.
    DeliveryLedger ledger([&statuses](const ProgressReport& shown) {
        statuses.append(
            ReceiverDataController::statusText(shown.report, shown.filesReceived, false));
    });
    for (const QString& step : script) {
        // For "serve I FROM BYTES end|gone [SIZE]", words[1] is the file index (counted from 0,
        // unlike report numbers), words[2] the offset, words[3] the byte count, words[4] the
        // ending and words[5] the optional size.
        const QStringList words = step.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("report")) {
            ledger.reported(kReceiver, report(words[1].toInt()));
        } else {
            const QHostAddress& peer = words[0] == QLatin1String("serve") ? kReceiver : kOther;
            // The arguments are the peer, file index, file size, offset, byte count and whether
            // the answer ended complete; for example, "serve 1 40 60 end" covers bytes 40 to 100
            // of file 1.
            ledger.served(peer, words[1].toInt(), words.size() > 5 ? words[5].toLongLong() : kSize,
                          words[2].toLongLong(), words[3].toLongLong(),
                          words[4] == QLatin1String("end"));
        }
    }
    return statuses;
}

} // namespace

class TestDeliveryLedger : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each report of a file publishes a "Sending" line, and the final report publishes a summary
    // counting only files served in full to that address. Serves or reports that come after the
    // final report can publish again, as the later rows show.
    void statusFollowsWhatWasServed_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("statuses");
        const QString one = QStringLiteral("Sending 'a.txt' (1 out of 3 files)");
        const QString two = QStringLiteral("Sending 'b.pdf' (2 out of 3 files)");
        const QString three = QStringLiteral("Sending 'c.bin' (3 out of 3 files)");
        const QString all = QStringLiteral("All files sent");
        const QString twoOfThree = QStringLiteral("2 of 3 files received, 1 skipped");

        QTest::newRow("every file served")
            << QStringList{"report 1", "serve 0 0 100 end", "report 2", "serve 1 0 100 end",
                           "report 3", "serve 2 0 100 end", "report 0"}
            << QStringList{one, two, three, all};
        // File index 1 reached only 40 of its 100 bytes before the receiver left, so the summary
        // counts 2 of 3.
        QTest::newRow("one cancelled while fetched")
            << QStringList{"report 1", "serve 0 0 100 end", "report 2", "serve 1 0 40 gone",
                           "report 3", "serve 2 0 100 end", "report 0"}
            << QStringList{one, two, three, twoOfThree};
        // The second file was neither announced nor served, so it is counted as skipped even
        // though no transfer failed.
        QTest::newRow("one cancelled before its turn")
            << QStringList{"report 1", "serve 0 0 100 end", "report 3", "serve 2 0 100 end",
                           "report 0"}
            << QStringList{one, three, twoOfThree};
        // Only 3 bytes of the first file went out, so nothing counts and all 3 files are skipped.
        QTest::newRow("every file cancelled")
            << QStringList{"report 1", "serve 0 0 3 gone", "report 0"}
            << QStringList{one, "0 of 3 files received, 3 skipped"};
        // After the summary, a new report republishes "Sending" for file 2. Its resumed range 40
        // to 100 joins the earlier 0 to 40 into a full file, and the summary changes to "All files
        // sent".
        QTest::newRow("restarted after the end and resumed to completion")
            << QStringList{"report 1",          "serve 0 0 100 end", "report 2",
                           "serve 1 0 40 gone", "report 3",          "serve 2 0 100 end",
                           "report 0",          "report 2",          "serve 1 40 60 end"}
            << QStringList{one, two, three, twoOfThree, two, all};
        // The retry covers only bytes 0 to 10, which adds nothing to the earlier 0 to 40, so the
        // same two-of-three summary is published again.
        QTest::newRow("restarted after the end and cancelled again")
            << QStringList{"report 1",          "serve 0 0 100 end", "report 2",
                           "serve 1 0 40 gone", "report 3",          "serve 2 0 100 end",
                           "report 0",          "report 2",          "serve 1 0 10 gone"}
            << QStringList{one, two, three, twoOfThree, two, twoOfThree};
        // The resumed range for file index 1 arrives only after the final report, and it alone
        // republishes the summary, now complete, with no report in between.
        QTest::newRow("restart that finishes after the final report")
            << QStringList{"report 1",          "serve 0 0 100 end", "report 2",
                           "serve 1 0 40 gone", "report 3",          "report 2",
                           "serve 2 0 100 end", "report 0",          "serve 1 40 60 end"}
            << QStringList{one, two, three, two, twoOfThree, all};
        // The late "report 2" yields two entries, its own "Sending" line and then the summary
        // again, because its file was already served in full.
        QTest::newRow("a restarted small file that ended before its report came")
            << QStringList{"report 1", "serve 0 0 100 end", "report 3", "serve 2 0 100 end",
                           "report 0", "serve 1 0 100 end", "report 2"}
            << QStringList{one, three, twoOfThree, all, two, all};
        // The last file was served before the final report, so the summary is already complete,
        // and the late report 3 repeats the pattern of a sending line followed by a summary.
        QTest::newRow("a report that arrives after the final one")
            << QStringList{"report 1",          "serve 0 0 100 end", "report 2",
                           "serve 1 0 100 end", "serve 2 0 100 end", "report 0",
                           "report 3"}
            << QStringList{one, two, all, three, all};
        // After the one-of-three summary, nothing is published when the first of the two late
        // files completes; "All files sent" appears only once both are served in full.
        QTest::newRow("two files restarted together")
            << QStringList{"report 3", "serve 2 0 100 end", "report 0",         "report 1",
                           "report 2", "serve 1 0 100 end", "serve 0 0 100 end"}
            << QStringList{three, "1 of 3 files received, 2 skipped", one, two, all};
        // The ranges 0 to 40 and 50 to 100 leave bytes 40 to 50 unserved, so the file is not
        // counted.
        QTest::newRow("a resumed range that leaves a gap")
            << QStringList{"report 1",          "serve 0 0 100 end", "report 2",
                           "serve 1 0 40 gone", "serve 1 50 50 end", "report 3",
                           "serve 2 0 100 end", "report 0"}
            << QStringList{one, two, three, twoOfThree};
        // The first file went to `kOther` only, so for `kReceiver` it stays unserved.
        QTest::newRow("served to another address")
            << QStringList{"report 1", "serve-other 0 0 100 end", "report 2", "serve 1 0 100 end",
                           "report 3", "serve 2 0 100 end",       "report 0"}
            << QStringList{one, two, three, twoOfThree};
        // A file of size 0 served with 0 bytes counts once its answer ended complete.
        QTest::newRow("an empty file counts once its answer ended")
            << QStringList{"report 1", "serve 0 0 0 end 0", "report 2", "serve 1 0 100 end",
                           "report 3", "serve 2 0 100 end", "report 0"}
            << QStringList{one, two, three, all};
    }

    void statusFollowsWhatWasServed() {
        QFETCH(QStringList, script);
        QFETCH(QStringList, statuses);
        QCOMPARE(play(script), statuses);
    }

    // A `filesReceived` of -1 means no judgement and reads as complete. A count of 1 uses the
    // singular "file", and the text wording ignores both counts.
    void statusWording_data() {
        QTest::addColumn<int>("filesCount");
        QTest::addColumn<int>("filesReceived");
        QTest::addColumn<bool>("isRawText");
        QTest::addColumn<QString>("status");
        QTest::newRow("not judged") << 3 << -1 << false << "All files sent";
        QTest::newRow("all") << 3 << 3 << false << "All files sent";
        QTest::newRow("one of one missing") << 1 << 0 << false << "0 of 1 file received, 1 skipped";
        QTest::newRow("one of two") << 2 << 1 << false << "1 of 2 files received, 1 skipped";
        QTest::newRow("text") << 0 << -1 << true << "Text is received";
    }

    void statusWording() {
        QFETCH(int, filesCount);
        QFETCH(int, filesReceived);
        QFETCH(bool, isRawText);
        QFETCH(QString, status);
        // A final report (file number 0, empty name, completed) carrying the row's file count.
        const ReceiverReport done{"Bo", "linux", QString(), 0, filesCount, true};
        QCOMPARE(ReceiverDataController::statusText(done, filesReceived, isRawText), status);
    }

    // Two answers for file index 1, one covering 60 to 100 and ending complete, the other covering
    // 0 to 70 and cut off, are merged; together they cover 0 to 100, so the file counts as served
    // in full even though neither answer did alone.
    void servedInFullAcrossAnswers() {
        // An empty callback is enough, since this test reads the ledger directly instead of its
        // published entries.
        DeliveryLedger ledger({});
        ledger.served(kReceiver, 1, kSize, 60, 40, true);
        QVERIFY(!ledger.isServedInFull(kReceiver, 1));
        ledger.served(kReceiver, 1, kSize, 0, 70, false);
        QVERIFY(ledger.isServedInFull(kReceiver, 1));
        QVERIFY(!ledger.isServedInFull(kOther, 1));
        // The same receiver seen through its IPv4-mapped form.
        QVERIFY(ledger.isServedInFull(QHostAddress(QStringLiteral("::ffff:127.0.0.5")), 1));
        // `filesServedInFull` looks only at the first N file indices: with 3, index 1 is included
        // and counted; with 1, only index 0 is checked, giving 0.
        QCOMPARE(ledger.filesServedInFull(kReceiver, 3), 1);
        QCOMPARE(ledger.filesServedInFull(kReceiver, 1), 0);
    }

    // A text fetch publishes one entry whose id is "text-" plus the address. It carries the host
    // name from an earlier approval of that address, or the address itself when none is on record;
    // an approval alone publishes nothing.
    void textEntryNamesTheApprovedReceiver_data() {
        QTest::addColumn<bool>("approved");
        QTest::addColumn<bool>("fetched");
        QTest::addColumn<QString>("name");
        QTest::newRow("approved and fetched") << true << true << "Cy";
        QTest::newRow("approved, not fetched") << true << false << "";
        QTest::newRow("fetched without an approval on record") << false << true << "127.0.0.5";
    }

    void textEntryNamesTheApprovedReceiver() {
        QFETCH(bool, approved);
        QFETCH(bool, fetched);
        QFETCH(QString, name);
        QList<ProgressReport> shown;
        DeliveryLedger ledger([&shown](const ProgressReport& entry) { shown.append(entry); });
        if (approved)
            ledger.approved(kReceiver, QStringLiteral("Cy"), QStringLiteral("windows"));
        if (fetched)
            ledger.textServed(kReceiver);
        QCOMPARE(shown.size(), fetched ? 1 : 0);
        if (!fetched)
            return;
        QCOMPARE(shown[0].receiverId, QStringLiteral("text-127.0.0.5"));
        QCOMPARE(shown[0].report.hostName, name);
        QVERIFY(shown[0].report.isCompleted);
        // The entry was made from the fetch itself, not from a receiver's report.
        QVERIFY(!shown[0].fromReport);
        QCOMPARE(ReceiverDataController::statusText(shown[0].report, shown[0].filesReceived, true),
                 QStringLiteral("Text is received"));
    }
};

QTEST_GUILESS_MAIN(TestDeliveryLedger)
#include "test_delivery_ledger.moc"
