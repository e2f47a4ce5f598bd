// The receiving side of whole transfers against a scripted sender on loopback: which requests
// go out in which order, what lands on disk, and what the shared state shows.
#include "app_data/app_data.h"
#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "fake_sender.h"
#include "methods/assets.h"
#include "methods/history.h"
#include "methods/network.h"
#include "services/files/file_methods.h"
#include "services/receive/file_download.h"
#include "services/transfer_services.h"
#include "startup/startup.h"
#include "store/box.h"
#include "support/store_home.h"
#include "support/test_files.h"
#include "support/test_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace dravnel;
using namespace dravnel::test;

namespace {

// The transfer code handed to receive and built into every file target. It matches the code in the
// "/get-code" answers that report it as 1234567.
constexpr qint64 kCode = 1234567;
// The upper bound for every wait in this file. When receiveAll runs past it, the whole run is
// aborted through qFatal instead of failing a single test.
constexpr int kWaitMs = 20000;

// Builds the sender's path-list body. ordered_json keeps "paths" ahead of "isApk" in the dump, so
// pathsAnswer({"/x/a"}) gives {"paths":["/x/a"],"isApk":false}. The same shape answers both
// "/getpaths" and "/dravnel-relative-paths".
QByteArray pathsAnswer(const QStringList& paths, bool isApk = false) {
    nlohmann::ordered_json answer;
    // Makes an empty list serialise as [] rather than null, because no push_back would otherwise
    // turn the value into an array.
    answer["paths"] = nlohmann::ordered_json::array();
    for (const QString& path : paths)
        answer["paths"].push_back(path.toStdString());
    answer["isApk"] = isApk;
    return QByteArray::fromStdString(answer.dump());
}

// The route for the file at position index in the path list. For example, fileTarget(2) is
// "/1234567/2".
QByteArray fileTarget(int index) {
    return "/" + QByteArray::number(kCode) + "/" + QByteArray::number(index);
}

// How a scripted sender answers one try of a file.
struct Try {
    QByteArray body;          // the whole file as the sender has it at this try
    bool honoursRange = true; // answers a Range with 206; otherwise the whole file with 200
    qint64 cutAfter = -1;     // closes the connection after this many bytes of the body
};

// Writes one answer to a file request as the real sender would, cut short when asked.
void answerTry(QTcpSocket* socket, const SeenRequest& request, const Try& answer) {
    // The full length of the body at this try, which feeds both the Content-Range total and the
    // 416 answer.
    const qint64 size = answer.body.size();
    qint64 first = 0;
    QByteArray status = "200 OK";
    QByteArray extra;
    // The header is read by its lowercase name, as every header lookup in this file is.
    const QByteArray range = request.headers.value("range");
    // Only open-ended ranges of the form "bytes=N-" are understood. Any other Range, or any Range
    // when honoursRange is false, gets the whole body with 200.
    if (answer.honoursRange && range.startsWith("bytes=") && range.endsWith('-')) {
        // Strips the leading "bytes=" and the trailing '-'. For "bytes=100000-" (13 bytes), mid(6,
        // 6) gives "100000".
        first = range.mid(6, range.size() - 7).toLongLong();
        if (first >= size) {
            socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                          QByteArray::number(size) + "\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        // For example, a start of 100000 on a 300000-byte body gives "bytes 100000-299999/300000".
        status = "206 Partial Content";
        extra = "Content-Range: bytes " + QByteArray::number(first) + "-" +
                QByteArray::number(size - 1) + "/" + QByteArray::number(size) + "\r\n";
    }
    // For a 200 answer first stays 0, so the whole body is sent.
    const QByteArray part = answer.body.mid(first);
    // Content-Length always announces the whole remaining part, even when cutAfter truncates it.
    // The receiver therefore sees fewer bytes than promised, and that is the broken connection.
    socket->write("HTTP/1.1 " + status +
                  "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(part.size()) + "\r\n" + extra + "\r\n");
    // With cutAfter 100000 and no range, only the first 100000 bytes go out. A resuming receiver
    // then asks for "bytes=100000-".
    socket->write(answer.cutAfter >= 0 ? part.left(answer.cutAfter) : part);
    if (answer.cutAfter >= 0)
        socket->flush();
    // Qt writes any pending data before closing, so the close both ends a whole answer and marks
    // where a cut answer stops.
    socket->disconnectFromHost();
}

} // namespace

// Lets QList<Try> be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(Try)

class TestReceiveTransfer : public QObject {
    Q_OBJECT

private:
    // A new home for each test. The save folder and the store the receiver uses live under it.
    std::unique_ptr<StoreHome> m_home;
    // The scripted sender on loopback. It records every request and answers by route.
    std::unique_ptr<FakeSender> m_sender;
    // The progress state holder. Its file model has one row per offered file, and the tests read
    // that model.
    std::unique_ptr<PercentageController> m_progress;
    std::unique_ptr<RawTextController> m_rawText;
    // The receiver under test. It is built in init from the hooks and the two state holders.
    std::unique_ptr<TransferServices> m_services;
    // A free port found once in initTestCase. Every test's sender listens on it, and the receiver
    // is pointed at it through testPort.
    quint16 m_port = 0;

    PercentageController& progress() { return *m_progress; }
    FileProgressModel& files() { return *progress().files(); }
    // For example, a home at H gives H/Downloads/Dravnel. savedFiles and the savedPath checks all
    // work under this folder.
    QString saveFolder() const { return m_home->path() + QStringLiteral("/Downloads/Dravnel"); }

    // Parses the fake sender's information JSON for a sender named "alice" into the SenderModel
    // the receiver is given. The os and type default to linux and file.
    SenderModel senderModel(int filesCount, const QString& os = QStringLiteral("linux"),
                            const QString& type = QStringLiteral("file")) {
        const auto info = nlohmann::ordered_json::parse(
            m_sender->information(QStringLiteral("alice"), filesCount, type, os).toStdString());
        return *SenderModel::fromJson(info);
    }

    // Offers `bodies` as files named by `paths`, and receives them all.
    void offer(const QStringList& paths, const QList<FileAnswer>& answers) {
        m_sender->onText("/getpaths", pathsAnswer(paths));
        // Answer i is served at fileTarget(i), so the answers must be listed in the same order as
        // the paths.
        for (qsizetype i = 0; i < answers.size(); ++i)
            m_sender->onFile(fileTarget(int(i)), answers[i]);
    }

    // Runs a files transfer to its end; returns its outcome.
    bool receiveAll(const SenderModel& sender, int rows) {
        // Rows must exist before receive starts, because the receiver writes progress into row i
        // for file i. The tests that call receive directly do the same first.
        progress().generatePercentageList(rows);
        std::optional<bool> outcome;
        // The callback fills outcome by reference. qWaitFor spins the event loop, so the sender
        // and the receiver can both make progress meanwhile.
        m_services->receiver().receive(sender, kCode, ShareType::File,
                                       [&](bool ok, const QString&) { outcome = ok; });
        // A transfer that never ends aborts the run, so *outcome is only read once it is set.
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, kWaitMs))
            qFatal("the transfer did not end");
        return *outcome;
    }

    // The progress reports, in the order the sender saw them, picked out from all the recorded
    // requests by their "/receiver-data" target.
    QList<SeenRequest> reports() const {
        QList<SeenRequest> result;
        for (const SeenRequest& request : m_sender->requests()) {
            if (request.target == "/receiver-data")
                result.append(request);
        }
        return result;
    }

    // One entry per report, in the form "currentfile/iscompleted". The tests expect file numbers
    // counted from 1, for example "1/false" before the first file, and "0/true" for the completion
    // report.
    QStringList reportedFiles() const {
        QStringList result;
        for (const SeenRequest& report : reports())
            result.append(QString::fromUtf8(report.headers.value("currentfile") + "/" +
                                            report.headers.value("iscompleted")));
        return result;
    }

    QStringList savedFiles() const {
        // Lists only plain files (hidden ones included) directly in the save folder, sorted by
        // name. Subfolders are left out, and " " sorts before ".", which puts "b (1).jpg" ahead of
        // "b.jpg".
        return QDir(saveFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    int historySize() const {
        const auto history = methods::getHistory();
        // Counts 0 when no history can be read.
        return history ? int((*history)->size()) : 0;
    }

private Q_SLOTS:
    void initTestCase() {
        // Port 0 lets the system choose a free port. The probe closes when it goes out of scope,
        // freeing the port for the senders of every test.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
    }

    void init() {
        m_home = std::make_unique<StoreHome>();
        // The user name "bob" is what reports carry as hostname and what access requests carry as
        // receiver-name.
        test::put(m_home->box(), app_data::kUsernameKey, "bob");
        m_progress = std::make_unique<PercentageController>();
        m_rawText = std::make_unique<RawTextController>();
        ServiceHooks hooks;
        hooks.testPort = m_port;
        // A broken download is tried once, unless a test asks for more.
        hooks.testRetryWaitsMs = QList<int>{};
        m_services = std::make_unique<TransferServices>(
            hooks, StateHolders{m_progress.get(), m_rawText.get(), nullptr});
        m_sender = std::make_unique<FakeSender>();
        // The sender takes a loopback address built from randomLoopbackPrefix and ".9", on the
        // port the receiver was given.
        QVERIFY(m_sender->listen(randomLoopbackPrefix() + QStringLiteral(".9"), m_port));
        // An empty answer at "/receiver-data" lets every progress report complete and be recorded.
        m_sender->onText("/receiver-data", "");
    }

    void cleanup() {
        // The services go first, before the sender they talk to and the home whose store they use.
        // The state holders are replaced in the next init.
        m_services.reset();
        m_sender.reset();
        m_home.reset();
    }

    // Every progress report sent so far has reached the sender (or failed): what it saw is all
    // there will be.
    bool reportsSettled() {
        // The receiver counts the reports still in flight. Zero means the sender's record of
        // reports is final.
        return QTest::qWaitFor([this] { return m_services->receiver().pendingReports() == 0; },
                               kWaitMs);
    }

    void aFileCancelledWhileWaitingIsNeverRequested() {
        const QList<QByteArray> bodies = {pattern(300000, 'a'), pattern(1000, 'b'),
                                          pattern(2000, 'c')};
        // 300000 bytes in 30000-byte chunks every 20 ms is ten chunks, about 200 ms. That keeps
        // file 0 under way long enough for the cancel to land before file 1's turn.
        FileAnswer slow{bodies[0]};
        slow.chunkSize = 30000;
        slow.chunkIntervalMs = 20;
        offer({"/home/a/zero.bin", "/home/a/one.bin", "/home/a/two.bin"},
              {slow, FileAnswer{bodies[1]}, FileAnswer{bodies[2]}});
        // The user cancels file 1 as soon as file 0 is under way.
        connect(m_sender.get(), &FakeSender::requestSeen, this, [this](const SeenRequest& seen) {
            // The first request for file 0 cancels file 1, which is still waiting.
            if (seen.target == fileTarget(0))
                files().setCancelled(1, true);
        });
        QVERIFY(receiveAll(senderModel(3), 3));

        QCOMPARE(m_sender->countOf(fileTarget(1)), 0);
        // A file skipped while waiting keeps its Waiting status and only gets the cancelled flag.
        QCOMPARE(files().at(1).fileStatus, FileStatus::Waiting);
        QVERIFY(files().at(1).isCancelled);
        for (int i : {0, 2}) {
            QCOMPARE(files().at(i).fileStatus, FileStatus::Downloaded);
            QVERIFY(files().at(i).isReceived);
            QCOMPARE(contentOf(files().at(i).savedPath), bodies[i]);
            QCOMPARE(files().at(i).percentage, 100.0);
        }
        // Only files 0 and 2 are on disk, and the skipped file leaves no part.
        QCOMPARE(savedFiles(), (QStringList{"two.bin", "zero.bin"}));
        // A report before each file fetched, and the completion report at the end.
        QTRY_COMPARE_WITH_TIMEOUT(reportedFiles(), (QStringList{"1/false", "3/false", "0/true"}),
                                  kWaitMs);
        // The transfer counts as finished with the speed back to 0. Only the two received files
        // enter the history.
        QVERIFY(progress().isFinished());
        QCOMPARE(progress().speed(), 0.0);
        QCOMPARE(historySize(), 2);
    }

    // The next file is asked for while the one before is being recorded, and that one request
    // is the one its download reads: every file is fetched once, whole.
    void eachFileIsAskedForOnce() {
        // An empty body and a one-byte body check that the edge sizes are also fetched exactly
        // once and saved as they are.
        const QList<QByteArray> bodies = {pattern(5000, 'a'), "", pattern(70000, 'c'), "d"};
        offer({"/x/a.bin", "/x/b.bin", "/x/c.bin", "/x/d.bin"},
              {FileAnswer{bodies[0]}, FileAnswer{bodies[1]}, FileAnswer{bodies[2]},
               FileAnswer{bodies[3]}});
        QVERIFY(receiveAll(senderModel(4), 4));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(m_sender->countOf(fileTarget(i)), 1);
            QCOMPARE(contentOf(files().at(i).savedPath), bodies[i]);
        }
        // The sender learns the reports in order: the first file's, then the newest waiting
        // one each time (never less than the last file's), then the completion.
        QTRY_COMPARE_WITH_TIMEOUT(m_services->receiver().pendingReports(), 0, kWaitMs);
        // The middle reports may be merged, so only the count's lower bound and the first and last
        // entries are fixed.
        const QStringList reported = reportedFiles();
        QVERIFY2(reported.size() >= 3, qPrintable(reported.join(' ')));
        QCOMPARE(reported.first(), QStringLiteral("1/false"));
        QCOMPARE(reported.mid(reported.size() - 2), (QStringList{"4/false", "0/true"}));
        // Between the first report and the completion, the file numbers rise strictly.
        for (qsizetype i = 1; i + 1 < reported.size(); ++i)
            QVERIFY2(reported.at(i).section('/', 0, 0).toInt() >
                         reported.at(i - 1).section('/', 0, 0).toInt(),
                     qPrintable(reported.join(' ')));
    }

    void reportsCarryTheReceiverDetails() {
        offer({"/x/a.txt"}, {FileAnswer{"hello"}});
        // The access request gives the receiver the id that the later reports must carry. The wait
        // on the id follows.
        m_services->receiver().isRequestAccepted(senderModel(1), [](auto) {});
        m_sender->onText("/get-code", R"({"code":1234567,"accepted":true,"type":"file"})");
        QTRY_VERIFY_WITH_TIMEOUT(m_services->receiver().id().has_value(), kWaitMs);
        QVERIFY(receiveAll(senderModel(1), 1));
        // Two reports: one before the only file, and the completion.
        QTRY_COMPARE_WITH_TIMEOUT(reports().size(), 2, kWaitMs);
        const auto sent = reports();
        for (const SeenRequest& report : sent) {
            QCOMPARE(report.method, QByteArray("POST"));
            QCOMPARE(report.headers.value("receiverid"),
                     QByteArray::number(*m_services->receiver().id()));
            QCOMPARE(report.headers.value("hostname"), QByteArray("bob"));
            QCOMPARE(report.headers.value("os"), QByteArray("linux"));
            QVERIFY(report.headers.contains("content-type"));
        }
    }

    void aRunningDownloadCancelledLeavesNothingAndTheNextStarts() {
        // 4000000 bytes in 20000-byte chunks every 10 ms is about 200 chunks, roughly two seconds.
        // The cancel below lands long before the end.
        FileAnswer slow{pattern(4000000, 'a')};
        slow.chunkSize = 20000;
        slow.chunkIntervalMs = 10;
        offer({"/x/big.bin", "/x/small.bin"}, {slow, FileAnswer{pattern(5000, 'z')}});
        connect(progress().files(), &QAbstractItemModel::dataChanged, this, [this] {
            // Cancels at the first progress. The isCancelled test keeps later dataChanged signals
            // from cancelling again.
            if (files().at(0).percentage > 0 && !files().at(0).isCancelled) {
                files().setCancelled(0, true);
                progress().cancelToken(0)->cancel();
            }
        });
        QVERIFY(receiveAll(senderModel(2), 2));

        QCOMPARE(files().at(0).fileStatus, FileStatus::Cancelled);
        QVERIFY(files().at(0).isCancelled);
        QVERIFY(!files().at(0).isReceived);
        // A running download that is cancelled leaves neither its file nor a part behind.
        QVERIFY(!QFileInfo::exists(files().at(0).savedPath));
        QCOMPARE(files().at(1).fileStatus, FileStatus::Downloaded);
        QCOMPARE(savedFiles(), QStringList{"small.bin"});
        // Only the file that arrived enters the history.
        QCOMPARE(historySize(), 1);

        // Restarted after the transfer has finished: it comes in, and the time taken of the
        // transfer stays as it was.
        disconnect(progress().files(), nullptr, this, nullptr);
        // Kept to show that the restart does not move the transfer's elapsed time.
        const int timeTaken = progress().totalTimeElapsed();
        // The restart is served at full speed, with no chunk delays.
        m_sender->onFile(fileTarget(0), FileAnswer{pattern(4000000, 'a')});
        // The row's cancelled flag is cleared before getFile, as a restart from the screen would
        // do.
        files().setCancelled(0, false);
        std::optional<bool> received;
        m_services->receiver().getFile(QStringLiteral("/x/big.bin"), 0, senderModel(2),
                                       [&](bool ok) { received = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(received.has_value(), kWaitMs);
        QVERIFY(*received);
        QCOMPARE(files().at(0).fileStatus, FileStatus::Downloaded);
        QCOMPARE(contentOf(files().at(0).savedPath), pattern(4000000, 'a'));
        QCOMPARE(progress().totalTimeElapsed(), timeTaken);
        QVERIFY(progress().isFinished());
        // The restart reports its file and sends no completion report of its own.
        QTRY_COMPARE_WITH_TIMEOUT(
            reportedFiles(), (QStringList{"1/false", "2/false", "0/true", "1/false"}), kWaitMs);
        // The restarted file is added to the history as a second entry.
        QCOMPARE(historySize(), 2);
    }

    void cancellingTheRestartStopsOnlyIt() {
        // 3000000 bytes at 20000 bytes every 10 ms takes about 1.5 s per file. That keeps the
        // restart of file 0 and the fetch of file 1 running together.
        FileAnswer slow{pattern(3000000, 'r')};
        slow.chunkSize = 20000;
        slow.chunkIntervalMs = 10;
        offer({"/x/first.bin", "/x/second.bin"}, {slow, slow});
        progress().generatePercentageList(2);
        // File 0 restarted while the transfer's own loop fetches file 1.
        std::optional<bool> restart;
        std::optional<bool> transfer;
        m_services->receiver().receive(senderModel(2), kCode, ShareType::File,
                                       [&](bool ok, const QString&) { transfer = ok; });
        // Marked right after receive starts, so the transfer's loop skips file 0 and goes on to
        // file 1.
        files().setCancelled(0, true);
        QTRY_VERIFY_WITH_TIMEOUT(m_sender->countOf(fileTarget(1)) == 1, kWaitMs);
        files().setCancelled(0, false);
        m_services->receiver().getFile(QStringLiteral("/x/first.bin"), 0, senderModel(2),
                                       [&](bool ok) { restart = ok; });
        // Both downloads are under way at the same time before file 1 is cancelled.
        QTRY_VERIFY_WITH_TIMEOUT(files().at(1).percentage > 0 && files().at(0).percentage > 0,
                                 kWaitMs);
        files().setCancelled(1, true);
        // Only file 1's token is cancelled. The restart of file 0 must still finish.
        progress().cancelToken(1)->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(restart.has_value() && transfer.has_value(), kWaitMs);
        QVERIFY(*restart);
        QCOMPARE(files().at(0).fileStatus, FileStatus::Downloaded);
        QCOMPARE(files().at(1).fileStatus, FileStatus::Cancelled);
        QCOMPARE(savedFiles(), QStringList{"first.bin"});
    }

    void aFileRestartedWhileWaitingIsFetchedOnce() {
        FileAnswer slow{pattern(2000000, 's')};
        slow.chunkSize = 20000;
        slow.chunkIntervalMs = 10;
        offer({"/x/first.bin", "/x/second.bin"}, {slow, FileAnswer{pattern(3000, 't')}});
        progress().generatePercentageList(2);
        std::optional<bool> transfer;
        m_services->receiver().receive(senderModel(2), kCode, ShareType::File,
                                       [&](bool ok, const QString&) { transfer = ok; });
        // Cancelled while it waits, then restarted at once: it comes in beside file 0.
        files().setCancelled(1, true);
        // Waits until the loop is busy with file 0 (about one second of chunks) before the restart
        // of file 1 is issued.
        QTRY_VERIFY_WITH_TIMEOUT(m_sender->countOf(fileTarget(0)) == 1, kWaitMs);
        files().setCancelled(1, false);
        // No callback is passed. The transfer's outcome covers the file.
        m_services->receiver().getFile(QStringLiteral("/x/second.bin"), 1, senderModel(2));
        QTRY_VERIFY_WITH_TIMEOUT(transfer.has_value(), kWaitMs);
        QVERIFY(*transfer);
        // The restart and the transfer's own loop between them request file 1 only once.
        QCOMPARE(m_sender->countOf(fileTarget(1)), 1);
        QCOMPARE(savedFiles(), (QStringList{"first.bin", "second.bin"}));
        QCOMPARE(files().at(1).fileStatus, FileStatus::Downloaded);
    }

    void aDownloadLeftRunningDoesNotWriteTheNextTransfersRows() {
        // 1000000 bytes at 20000 bytes every 10 ms is about half a second. The restart is still
        // running when new rows are made.
        FileAnswer slow{pattern(1000000, 'o')};
        slow.chunkSize = 20000;
        slow.chunkIntervalMs = 10;
        offer({"/x/old.bin"}, {slow});
        QVERIFY(receiveAll(senderModel(1), 1)); // sets the code; then a restart runs on
        // Clears the flag, as Restart would, before the old file is fetched again.
        files().setCancelled(0, false);
        std::optional<bool> old;
        m_services->receiver().getFile(QStringLiteral("/x/old.bin"), 0, senderModel(1),
                                       [&](bool ok) { old = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(files().at(0).percentage > 0, kWaitMs);
        // The user went back home and opened the next transfer.
        progress().generatePercentageList(1);
        QTRY_VERIFY_WITH_TIMEOUT(old.has_value(), kWaitMs);
        QVERIFY(*old);
        // The new row 0 keeps its fresh state: Waiting, 0 percent and not received. The old
        // download writes nothing into it.
        QCOMPARE(files().at(0).fileStatus, FileStatus::Waiting);
        QCOMPARE(files().at(0).percentage, 0.0);
        QVERIFY(!files().at(0).isReceived);
        // The old download still completes and enters the history, next to the first fetch.
        QCOMPARE(historySize(), 2);
    }

    void answersWithoutALengthOrBody_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withLength");
        // Each row covers one case: a 200000-byte body sent without a Content-Length, an empty
        // body with a length of 0, and an empty body with no length at all.
        QTest::newRow("no length") << pattern(200000, 'n') << false;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("empty, no length") << QByteArray() << false;
    }
    void answersWithoutALengthOrBody() {
        QFETCH(QByteArray, body);
        QFETCH(bool, withLength);
        FileAnswer answer{body};
        answer.withLength = withLength;
        answer.chunkSize = 10000;
        answer.chunkIntervalMs = 2;
        offer({"/x/data.bin"}, {answer});
        // A speed figure is set beforehand to show that these answers leave the speed statistics
        // as they were.
        progress().setMaxSpeed(7.0);
        QVERIFY(receiveAll(senderModel(1), 1));
        QCOMPARE(files().at(0).fileStatus, FileStatus::Downloaded);
        QVERIFY(files().at(0).isReceived);
        // In every row the percentage stays 0. Without a known length, or with a length of 0,
        // there is no fraction to show, yet the file still counts as received.
        QCOMPARE(files().at(0).percentage, 0.0);
        QCOMPARE(progress().maxSpeed(), 7.0);
        QCOMPARE(contentOf(files().at(0).savedPath), body);
        QCOMPARE(historySize(), 1);
    }

    void answersThatAreNoFileAreNotSaved_data() {
        QTest::addColumn<int>("kind");
        // Kinds: 0 is a text/plain refusal instead of file bytes, 1 closes the connection after
        // 30000 bytes, 2 stops sending after 30000 bytes, and 3 answers 404.
        QTest::newRow("refusal text") << 0;
        QTest::newRow("cut short") << 1;
        QTest::newRow("stalled") << 2;
        QTest::newRow("error status") << 3;
    }
    void answersThatAreNoFileAreNotSaved() {
        QFETCH(int, kind);
        // A 500 ms idle limit makes the stalled row fail quickly. The empty retry list from init
        // means each bad answer is tried only once.
        m_services->hooks().testIdleTimeoutMs = 500;
        FileAnswer answer{pattern(100000, 'q')};
        answer.chunkSize = 10000;
        if (kind == 0) {
            answer.body = "Wrong secret-code.dravnel-server denied access";
            answer.contentType = "text/plain; charset=utf-8";
        } else if (kind == 1) {
            answer.closeAfter = 30000;
        } else if (kind == 2) {
            answer.stallAfter = 30000;
        }
        offer({"/x/bad.bin", "/x/good.bin"}, {answer, FileAnswer{"fine"}});
        if (kind == 3) {
            // Replaces the answer offer registered for file 0 with a raw 404.
            m_sender->on(fileTarget(0), [](const SeenRequest&, QTcpSocket* socket) {
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!");
                socket->disconnectFromHost();
            });
        }
        QVERIFY(receiveAll(senderModel(2), 2));
        // A failed file ends Cancelled and flagged, and the transfer still goes on to file 1 and
        // succeeds.
        QCOMPARE(files().at(0).fileStatus, FileStatus::Cancelled);
        QVERIFY(files().at(0).isCancelled);
        QCOMPARE(files().at(1).fileStatus, FileStatus::Downloaded);
        // Bytes of the file that did arrive are kept in its ".part" for a restart; the rows of
        // the next transfer let them go.
        if (kind == 1 || kind == 2) {
            QCOMPARE(savedFiles(), (QStringList{"bad.bin.part", "good.bin"}));
            // Rows for a new, empty transfer release the kept part, so the check below holds for
            // every kind.
            progress().generatePercentageList(0);
        }
        QCOMPARE(savedFiles(), QStringList{"good.bin"});
        QCOMPARE(historySize(), 1);
    }

    // A connection that breaks mid-file is tried again by itself, asking only for what is
    // missing; what the sender answers decides whether the part is continued or started over.
    void aBrokenConnectionIsResumed_data() {
        // The sender's answer to each successive request for the file. cutAfter -1 means the
        // answer goes out whole.
        QTest::addColumn<QList<Try>>("tries");
        QTest::addColumn<QList<QByteArray>>("ranges"); // the Range header of each request
        QTest::addColumn<QByteArray>("saved");
        const QByteArray body = pattern(300000, 'r');
        const QByteArray changed = pattern(250000, 'c');
        // Cut at 100000, then a 206 with bytes 100000 to 299999 completes the file.
        QTest::newRow("continued with a range")
            << QList<Try>{{body, true, 100000}, {body, true, -1}}
            << QList<QByteArray>{"", "bytes=100000-"} << body;
        // Two cuts: 70000 bytes, then 90000 more, bring the next request to 70000 + 90000 =
        // 160000.
        QTest::newRow("broken twice")
            << QList<Try>{{body, true, 70000}, {body, true, 90000}, {body, true, -1}}
            << QList<QByteArray>{"", "bytes=70000-", "bytes=160000-"} << body;
        // The sender ignores Range and sends the whole file with 200 again. The receiver still
        // asks with a range, then takes the full body from the start.
        QTest::newRow("sender without ranges: started over")
            << QList<Try>{{body, false, 100000}, {body, false, -1}}
            << QList<QByteArray>{"", "bytes=100000-"} << body;
        // The resumed 206 reports a total of 250000 instead of 300000. The receiver drops its part
        // and asks again with no range for the changed file.
        QTest::newRow("file changed its length: started over")
            << QList<Try>{{body, true, 100000}, {changed, true, -1}, {changed, true, -1}}
            << QList<QByteArray>{"", "bytes=100000-", ""} << changed;
        // Only the last byte is missing, so the resume asks for "bytes=299999-".
        QTest::newRow("cut one byte before the end")
            << QList<Try>{{body, true, 299999}, {body, true, -1}}
            << QList<QByteArray>{"", "bytes=299999-"} << body;
    }
    void aBrokenConnectionIsResumed() {
        QFETCH(QList<Try>, tries);
        QFETCH(QList<QByteArray>, ranges);
        QFETCH(QByteArray, saved);
        // Three waits allow up to three retries, enough for the "broken twice" row.
        m_services->hooks().testRetryWaitsMs = QList<int>{10, 20, 40};
        m_sender->onText("/getpaths", pathsAnswer({"/x/movie.bin"}));
        // Shared so that every copy of the handler appends to the same list.
        auto asked = std::make_shared<QList<QByteArray>>();
        m_sender->on(fileTarget(0), [tries, asked](const SeenRequest& request, QTcpSocket* socket) {
            asked->append(request.headers.value("range"));
            // The nth request gets tries[n-1]. Requests past the end of the list repeat the last
            // try.
            answerTry(socket, request, tries.at(std::min(asked->size(), tries.size()) - 1));
        });
        bool sawReconnecting = false;
        connect(progress().files(), &QAbstractItemModel::dataChanged, this,
                [&] { sawReconnecting = sawReconnecting || files().at(0).reconnecting; });
        QVERIFY(receiveAll(senderModel(1), 1));
        disconnect(progress().files(), nullptr, this, nullptr);

        QCOMPARE(*asked, ranges);
        QVERIFY(sawReconnecting);
        QVERIFY(!files().at(0).reconnecting);
        QCOMPARE(files().at(0).fileStatus, FileStatus::Downloaded);
        QCOMPARE(files().at(0).percentage, 100.0);
        QCOMPARE(contentOf(files().at(0).savedPath), saved);
        QCOMPARE(savedFiles(), QStringList{"movie.bin"});
        QCOMPARE(historySize(), 1);
        // The sender saw one report for the file and the completion report.
        QTRY_COMPARE_WITH_TIMEOUT(reportedFiles(), (QStringList{"1/false", "0/true"}), kWaitMs);
    }

    // Every try failed: the file ends as failed with its part kept; Restart continues it, and
    // leaving the transfer removes a part nobody restarted.
    void aRestartContinuesTheKeptPart() {
        // A single retry, so each file gets two tries and both are cut.
        m_services->hooks().testRetryWaitsMs = QList<int>{10};
        const QByteArray body = pattern(200000, 'k');
        m_sender->onText("/getpaths", pathsAnswer({"/x/a.bin", "/x/b.bin"}));
        auto asked = std::make_shared<QList<QByteArray>>();
        // Shared by both handlers, so one flip below makes every later answer whole.
        auto broken = std::make_shared<bool>(true);
        for (int i = 0; i < 2; ++i) {
            m_sender->on(fileTarget(i), [=](const SeenRequest& request, QTcpSocket* socket) {
                asked->append(request.headers.value("range"));
                // While broken, every answer stops after 50000 bytes. The first try and the
                // retry's "bytes=50000-" leave 100000 bytes in the part.
                answerTry(socket, request, Try{body, true, *broken ? 50000 : -1});
            });
        }
        QVERIFY(receiveAll(senderModel(2), 2));
        for (int i = 0; i < 2; ++i) {
            // With every try failed, each file ends Cancelled and is not received.
            QCOMPARE(files().at(i).fileStatus, FileStatus::Cancelled);
            QVERIFY(!files().at(i).isReceived);
        }
        QCOMPARE(savedFiles(), (QStringList{"a.bin.part", "b.bin.part"}));
        QCOMPARE(contentOf(saveFolder() + "/a.bin.part"), body.left(100000));

        *broken = false;
        asked->clear();
        files().setCancelled(0, false);
        std::optional<bool> received;
        m_services->receiver().getFile(QStringLiteral("/x/a.bin"), 0, senderModel(2),
                                       [&](bool ok) { received = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(received.has_value(), kWaitMs);
        QVERIFY(*received);
        // The restart continues the kept part and asks only for what is missing.
        QCOMPARE(*asked, QList<QByteArray>{"bytes=100000-"});
        QCOMPARE(files().at(0).savedPath, saveFolder() + "/a.bin");
        QCOMPARE(contentOf(saveFolder() + "/a.bin"), body);
        // The completed part takes its final name. The other file's part stays until the rows are
        // replaced.
        QCOMPARE(savedFiles(), (QStringList{"a.bin", "b.bin.part"}));

        // The next transfer's rows: b's part is nobody's any more.
        progress().generatePercentageList(1);
        QCOMPARE(savedFiles(), QStringList{"a.bin"});
    }

    // A receiver that ended mid-file (killed) left the file's part: the next attempt at the
    // same file continues from there instead of taking a new name.
    void aPartLeftByAnEndedRunIsContinued_data() {
        // The bytes planted as "clip.bin.part" before the transfer, and the Range header of each
        // request the receiver then makes.
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<QList<QByteArray>>("ranges");
        const QByteArray body = pattern(120000, 'p');
        // 40000 bytes kept, so the receiver asks for the remaining 80000.
        QTest::newRow("a third") << body.left(40000) << QList<QByteArray>{"bytes=40000-"};
        // Ended between the last byte and the rename: the sender says there is nothing more.
        QTest::newRow("all of it") << body << QList<QByteArray>{"bytes=120000-"};
        // Longer than the sender's file: not that file any more.
        QTest::newRow("longer than the file")
            << pattern(150000, 'x') << QList<QByteArray>{"bytes=150000-", ""};
    }
    void aPartLeftByAnEndedRunIsContinued() {
        QFETCH(QByteArray, part);
        QFETCH(QList<QByteArray>, ranges);
        const QByteArray body = pattern(120000, 'p');
        // The save folder must exist before the stale part can be written into it.
        QVERIFY(QDir().mkpath(saveFolder()));
        // The part sits under the name the receiver uses for this file.
        QVERIFY(writeFile(saveFolder() + "/clip.bin.part", part));
        m_sender->onText("/getpaths", pathsAnswer({"/x/clip.bin"}));
        auto asked = std::make_shared<QList<QByteArray>>();
        m_sender->on(fileTarget(0), [=](const SeenRequest& request, QTcpSocket* socket) {
            asked->append(request.headers.value("range"));
            answerTry(socket, request, Try{body, true, -1});
        });
        QVERIFY(receiveAll(senderModel(1), 1));
        QCOMPARE(*asked, ranges);
        QCOMPARE(files().at(0).percentage, 100.0);
        // Exactly one file at the plain name: the part was continued or replaced, never kept
        // beside it under a numbered name.
        QCOMPARE(savedFiles(), QStringList{"clip.bin"});
        QCOMPARE(contentOf(saveFolder() + "/clip.bin"), body);
    }

    // A file in progress never carries its final name: until it is whole, the name stays free
    // and the bytes go to its ".part".
    void aFileInProgressIsAPart() {
        // 400000 bytes in 20000-byte chunks every 5 ms gives twenty progress steps, so a check at
        // 10 percent runs while the file is still arriving.
        FileAnswer slow{pattern(400000, 'w')};
        slow.chunkSize = 20000;
        slow.chunkIntervalMs = 5;
        offer({"/x/w.bin"}, {slow});
        bool checked = false;
        connect(progress().files(), &QAbstractItemModel::dataChanged, this, [&] {
            // The check runs once, at the first update from 10 percent onward and before the file
            // is whole.
            if (checked || files().at(0).percentage < 10 || files().at(0).isReceived)
                return;
            checked = true;
            QVERIFY(!QFileInfo::exists(saveFolder() + "/w.bin"));
            QVERIFY(QFileInfo(saveFolder() + "/w.bin.part").size() > 0);
        });
        QVERIFY(receiveAll(senderModel(1), 1));
        disconnect(progress().files(), nullptr, this, nullptr);
        QVERIFY(checked);
        QCOMPARE(savedFiles(), QStringList{"w.bin"});
    }

    // Someone else may take the name while the file is coming: it is never replaced, the file
    // goes to the next free name and the row says where.
    void aNameTakenMeanwhileIsNotReplaced() {
        const QByteArray body = pattern(400000, 'n');
        FileAnswer slow{body};
        slow.chunkSize = 20000;
        slow.chunkIntervalMs = 5;
        offer({"/x/n.bin"}, {slow});
        bool taken = false;
        connect(progress().files(), &QAbstractItemModel::dataChanged, this, [&] {
            // Takes the final name from outside while the download is at 10 percent or more.
            if (!taken && files().at(0).percentage >= 10 && !files().at(0).isReceived)
                taken = writeFile(saveFolder() + "/n.bin", "theirs");
        });
        QVERIFY(receiveAll(senderModel(1), 1));
        disconnect(progress().files(), nullptr, this, nullptr);
        QVERIFY(taken);
        QCOMPARE(contentOf(saveFolder() + "/n.bin"), QByteArray("theirs"));
        // The incoming file goes to the next free numbered name, and the outside file keeps its
        // content.
        QCOMPARE(contentOf(saveFolder() + "/n (1).bin"), body);
        QCOMPARE(files().at(0).savedPath, saveFolder() + "/n (1).bin");
        QCOMPARE(savedFiles(), (QStringList{"n (1).bin", "n.bin"}));
    }

    // The structure a Dravnel sender offers is recreated under the save folder; every piece is
    // cleaned, nothing climbs out, and the top folder is new, numbered like a file if taken.
    void aSharedFolderKeepsItsStructure() {
        // A folder named Photos already exists, so the shared top folder must come in as "Photos
        // (1)".
        QVERIFY(QDir().mkpath(saveFolder() + "/Photos"));
        const QStringList relative = {
            "Photos/2024/b.jpg",       "Photos/a.jpg",          "single.txt",
            "/Photos/CON/x\u202E.txt", "Photos/../../evil.txt", "C:\\Photos\\d.txt",
            "C:/Photos/e.txt"};
        QStringList full;
        for (const QString& path : relative)
            full.append("/home/ann/" + QString(path).replace("\\", "/"));
        m_sender->onText("/dravnel-relative-paths", pathsAnswer(relative));
        QList<FileAnswer> answers;
        for (int i = 0; i < relative.size(); ++i)
            answers.append(FileAnswer{QByteArray::number(i)});
        offer(full, answers);
        QVERIFY(receiveAll(senderModel(int(relative.size())), int(relative.size())));

        const QString top = saveFolder() + "/Photos (1)";
        QCOMPARE(files().at(0).savedPath, top + "/2024/b.jpg");
        QCOMPARE(files().at(1).savedPath, top + "/a.jpg");
        QCOMPARE(files().at(2).savedPath, saveFolder() + "/single.txt");
        // The leading '/' is dropped, the reserved name CON becomes "_CON", and the U+202E
        // character is removed from the file name.
        QCOMPARE(files().at(3).savedPath, top + "/_CON/x.txt");
        // A path with ".." gives only its base name, directly in the save folder.
        QCOMPARE(files().at(4).savedPath, saveFolder() + "/evil.txt");
        // Our senders separate with "/": other separators give no folder.
        QCOMPARE(files().at(5).savedPath, saveFolder() + "/d.txt");
        // The colon becomes '_', so this file's top piece is "C_" and it lands outside "Photos
        // (1)".
        QCOMPARE(files().at(6).savedPath, saveFolder() + "/C_/Photos/e.txt");
        for (int i = 0; i < relative.size(); ++i)
            QCOMPARE(contentOf(files().at(i).savedPath), QByteArray::number(i));
        // The folder that existed before is left empty and untouched.
        QVERIFY(QDir(saveFolder() + "/Photos").isEmpty());
        // The relative paths are asked for exactly once per transfer.
        QCOMPARE(m_sender->countOf("/dravnel-relative-paths"), 1);
    }

    // A sender that only speaks the protocol refuses the additional route: files come flat.
    void aProtocolSenderGivesFlatFiles() {
        // No "/dravnel-relative-paths" answer is registered here. The two files named b.jpg both
        // land flat, and the second takes a numbered name.
        offer({"/home/ann/Photos/2024/b.jpg", "/home/ann/Photos/b.jpg"},
              {FileAnswer{"1"}, FileAnswer{"2"}});
        QVERIFY(receiveAll(senderModel(2), 2));
        QCOMPARE(savedFiles(), (QStringList{"b (1).jpg", "b.jpg"}));
        QCOMPARE(m_sender->countOf("/dravnel-relative-paths"), 1);
    }

    // Relative paths that do not match the file list are not used.
    void mismatchedRelativePathsAreIgnored() {
        // Two relative paths for one offered file.
        m_sender->onText("/dravnel-relative-paths", pathsAnswer({"F/a.txt", "F/b.txt"}));
        offer({"/x/a.txt"}, {FileAnswer{"1"}});
        QVERIFY(receiveAll(senderModel(1), 1));
        QCOMPARE(files().at(0).savedPath, saveFolder() + "/a.txt");
    }

    void hostilePathsStayInsideTheSaveFolder_data() {
        QTest::addColumn<QString>("os");
        QTest::newRow("windows sender") << "windows";
        QTest::newRow("linux sender") << "linux";
    }
    void hostilePathsStayInsideTheSaveFolder() {
        QFETCH(QString, os);
        // Backslash paths, ".." climbs, an absolute path, a bare "..", and a drive path ending in
        // CON.
        offer(
            {"..\\..\\evil1", "../../evil2", "/etc/passwd", "..", "C:\\x\\CON"},
            {FileAnswer{"1"}, FileAnswer{"2"}, FileAnswer{"3"}, FileAnswer{"4"}, FileAnswer{"5"}});
        QVERIFY(receiveAll(senderModel(5, os), 5));
        // Whatever the sender's os, every name lands in the save folder: the base names, "file"
        // for the bare "..", and "_CON".
        QCOMPARE(savedFiles(), (QStringList{"_CON", "evil1", "evil2", "file", "passwd"}));
        // Nothing was written into the home folder or directly into Downloads.
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files), QStringList{});
        QCOMPARE(QDir(m_home->path() + QStringLiteral("/Downloads")).entryList(QDir::Files),
                 QStringList{});
    }

    void aFileReceivedTwiceKeepsBoth() {
        offer({"/x/report.pdf"}, {FileAnswer{"first"}});
        QVERIFY(receiveAll(senderModel(1), 1));
        offer({"/x/report.pdf"}, {FileAnswer{"second"}});
        QVERIFY(receiveAll(senderModel(1), 1));
        QCOMPARE(savedFiles(), (QStringList{"report (1).pdf", "report.pdf"}));
        QCOMPARE(contentOf(saveFolder() + QStringLiteral("/report.pdf")), QByteArray("first"));
        QCOMPARE(contentOf(saveFolder() + QStringLiteral("/report (1).pdf")), QByteArray("second"));
        // Row 0 of the second transfer points at the numbered copy it actually wrote.
        QCOMPARE(files().at(0).savedPath, saveFolder() + QStringLiteral("/report (1).pdf"));
        // The history names the path actually written.
        const auto history = methods::getHistory();
        QVERIFY(history);
        // front() is taken as the newest entry, the one from the second transfer.
        const store::Value& newest = (*history)->front();
        QCOMPARE(newest.find(QStringLiteral("filePath"))->toText(),
                 saveFolder() + QStringLiteral("/report (1).pdf"));
    }

    void packagesAreSavedUnderTheirPackageName() {
        m_sender->onText("/getpaths",
                         pathsAnswer({"/data/app/~~x==/com.example.app-y==/base.apk"}, true));
        m_sender->onFile(fileTarget(0), FileAnswer{"apk"});
        QVERIFY(receiveAll(senderModel(1, QStringLiteral("android")), 1));
        QCOMPARE(savedFiles(), QStringList{"com.example.app.apk"});
    }

    void aBadPathListStopsBeforeTheFirstFile_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("no list") << QByteArray(R"({"paths":"/x/a"})");
        // A package path too short to contain the package directory.
        QTest::newRow("short package path") << QByteArray(R"({"paths":["/a/b.apk"],"isApk":true})");
    }
    void aBadPathListStopsBeforeTheFirstFile() {
        QFETCH(QByteArray, answer);
        m_sender->onText("/getpaths", answer);
        // Each bad list fails the transfer before any file is requested. No report is sent and the
        // transfer does not count as finished.
        QVERIFY(!receiveAll(senderModel(1), 1));
        QVERIFY(!progress().isFinished());
        QVERIFY(reportsSettled());
        QVERIFY(reports().isEmpty());
        QCOMPARE(m_sender->countOf(fileTarget(0)), 0);
    }

    void morePathsThanAnnouncedStopsAtTheEnd() {
        offer({"/x/a", "/x/b"}, {FileAnswer{"a"}, FileAnswer{"b"}});
        // One file announced but two offered: the first is saved, then the transfer fails instead
        // of fetching the extra one.
        QVERIFY(!receiveAll(senderModel(1), 1));
        QCOMPARE(savedFiles(), QStringList{"a"});
        QVERIFY(reportsSettled());
        // Only the report before the first file went out, with no completion report.
        QCOMPARE(reportedFiles(), QStringList{"1/false"});
        QVERIFY(!progress().isFinished());
    }

    void speedFiguresFollowTheDownload() {
        // 600000 bytes at 20000 bytes every 15 ms takes about 450 ms, long enough for speed
        // figures to be computed during the download.
        FileAnswer answer{pattern(600000, 's')};
        answer.chunkSize = 20000;
        answer.chunkIntervalMs = 15;
        offer({"/x/s.bin"}, {answer});
        QSignalSpy speeds(&progress(), &PercentageController::speedChanged);
        QVERIFY(receiveAll(senderModel(1), 1));
        QVERIFY(speeds.count() >= 2); // at least one tenth-callback figure, then back to 0
        QVERIFY(progress().maxSpeed() > 0);
        QVERIFY(progress().minSpeed() > 0);
        // The estimate is a text starting "About ".
        QVERIFY(progress().estimatedTime().startsWith(QStringLiteral("About ")));
        // The speed is back to 0 once the transfer has ended.
        QCOMPARE(progress().speed(), 0.0);
    }

    void textShare() {
        m_sender->onText("/" + QByteArray::number(kCode) + "/text",
                         R"({"raw_text":"h\u00e9llo \ud83d\ude00"})");
        std::optional<bool> ok;
        // A text share is announced with no files and the "raw_text" type.
        m_services->receiver().receive(senderModel(0, "linux", "raw_text"), kCode,
                                       ShareType::RawText,
                                       [&](bool done, const QString&) { ok = done; });
        QTRY_VERIFY_WITH_TIMEOUT(ok.has_value(), kWaitMs);
        QVERIFY(*ok);
        QCOMPARE((*m_rawText).rawText(), QStringLiteral("h\u00e9llo \U0001F600"));
        QVERIFY(reportsSettled());
        // A text share sends no progress reports and adds nothing to the history.
        QVERIFY(reports().isEmpty());
        QCOMPARE(historySize(), 0);
    }

    void aMalformedTextLeavesThePreviousOne() {
        (*m_rawText).setRawText(QStringLiteral("earlier"));
        // A raw_text that is a number and not a string fails the share.
        m_sender->onText("/" + QByteArray::number(kCode) + "/text", R"({"raw_text":42})");
        std::optional<bool> ok;
        m_services->receiver().receive(senderModel(0), kCode, ShareType::RawText,
                                       [&](bool done, const QString&) { ok = done; });
        QTRY_VERIFY_WITH_TIMEOUT(ok.has_value(), kWaitMs);
        QVERIFY(!*ok);
        QCOMPARE((*m_rawText).rawText(), QStringLiteral("earlier"));
    }

    void accessRequest_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("type");
        // For valid rows, code, accepted and type are compared. A missing type reads as file, and
        // a refusal carries code -1.
        QTest::newRow("approved") << QByteArray(R"({"code":1234567,"accepted":true,"type":"file"})")
                                  << true << true << qint64(1234567) << "file";
        QTest::newRow("approved text")
            << QByteArray(R"({"code":1000001,"accepted":true,"type":"raw_text"})") << true << true
            << qint64(1000001) << "raw_text";
        QTest::newRow("no type") << QByteArray(R"({"code":1234567,"accepted":true})") << true
                                 << true << qint64(1234567) << "file";
        QTest::newRow("denied") << QByteArray(R"({"code":-1,"accepted":false})") << true << false
                                << qint64(-1) << "file";
        // A boolean or a number sent as a string, or a body that is not JSON, make the answer
        // invalid. Those rows' other columns are not read.
        QTest::newRow("accepted as text")
            << QByteArray(R"({"code":1,"accepted":"true"})") << false << false << qint64(0) << "";
        QTest::newRow("code as text") << QByteArray(R"({"code":"1234567","accepted":true})")
                                      << false << false << qint64(0) << "";
        QTest::newRow("not JSON") << QByteArray("yes") << false << false << qint64(0) << "";
    }
    void accessRequest() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, valid);
        QFETCH(bool, accepted);
        QFETCH(qint64, code);
        QFETCH(QString, type);
        // The user's name cannot smuggle in a header of its own.
        QVERIFY(m_home->box().put(app_data::kUsernameKey, "bob\r\nX-Evil: 1"));
        m_sender->onText("/get-code", answer);
        std::optional<Result<AccessAnswer>> result;
        m_services->receiver().isRequestAccepted(
            senderModel(1), [&](auto outcome) { result = std::move(outcome); });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), kWaitMs);
        QCOMPARE(result->ok(), valid);
        if (valid) {
            const AccessAnswer& access = result->value();
            QCOMPARE(access.accepted, accepted);
            QCOMPARE(access.code, code);
            QCOMPARE(shareTypeText(access.type), type);
        }
        // An id from 0 to 9999 is set whether or not the answer was valid.
        QVERIFY(m_services->receiver().id().has_value());
        QVERIFY(*m_services->receiver().id() >= 0 && *m_services->receiver().id() <= 9999);

        // The access request is the last request the sender saw.
        const SeenRequest& request = m_sender->requests().last();
        QCOMPARE(request.method, QByteArray("GET"));
        // Each of \r and \n in the stored name becomes a space, so the name stays one header
        // value.
        QCOMPARE(request.headers.value("receiver-name"), QByteArray("bob  X-Evil: 1"));
        QVERIFY(!request.headers.contains("x-evil"));
        QCOMPARE(request.headers.value("os"), QByteArray("linux"));
        // The avatar header lists the bytes of assets/avatars/1.png in decimal, in brackets and
        // separated by ", ". A file starting 0x89 'P' gives "[137, 80, ...".
        QByteArray avatar = "[";
        const QByteArray bytes =
            methods::loadAssetBytes(QStringLiteral("assets/avatars/1.png")).value_or(QByteArray());
        QVERIFY(bytes.startsWith("\x89PNG"));
        for (qsizetype i = 0; i < bytes.size(); ++i)
            avatar += (i ? ", " : "") + QByteArray::number(quint8(bytes[i]));
        QCOMPARE(request.headers.value("avatar"), avatar + "]");
    }

    // The user gave up waiting: the sender sees the connection go, and no answer comes.
    void aDroppedAccessRequestHangsUpAndNeverAnswers() {
        // A QPointer turns null if the sender's socket is destroyed. The wait below relies on that
        // to know the request arrived.
        QPointer<QTcpSocket> waiting;
        // The handler keeps the socket and never writes an answer.
        m_sender->on("/get-code", [&](const SeenRequest&, QTcpSocket* socket) {
            waiting = socket; // the person at the sender has not decided yet
        });
        bool answered = false;
        // The returned object stands for the pending request. Deleting it drops the connection.
        QObject* request = m_services->receiver().isRequestAccepted(senderModel(1),
                                                                    [&](auto) { answered = true; });
        QVERIFY(request);
        QTRY_VERIFY_WITH_TIMEOUT(waiting, kWaitMs);
        QSignalSpy hungUp(waiting.data(), &QTcpSocket::disconnected);
        delete request;
        QVERIFY(hungUp.wait(kWaitMs));
        // Lets any late callback run before checking that none came.
        QCoreApplication::processEvents();
        QVERIFY(!answered);
    }

    void aGoneSenderFailsTheAccessRequest() {
        // The model is built while the sender is still there, since building it asks the sender
        // for its information.
        SenderModel gone = senderModel(1);
        // With the sender gone nothing listens on the port, and the request must fail instead of
        // hanging.
        m_sender.reset();
        std::optional<Result<AccessAnswer>> result;
        m_services->receiver().isRequestAccepted(
            gone, [&](auto outcome) { result = std::move(outcome); });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), kWaitMs);
        QVERIFY(!result->ok());
        m_sender = std::make_unique<FakeSender>();
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestReceiveTransfer)
#include "test_receive_transfer.moc"
