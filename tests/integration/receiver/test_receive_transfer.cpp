// The receiving side of whole transfers against a scripted sender on loopback: which requests
// go out in which order, what lands on disk, and what the shared state shows.
#include "app_data/app_data.h"
#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/service_locator.h"
#include "fake_sender.h"
#include "methods/assets.h"
#include "methods/history.h"
#include "methods/network.h"
#include "services/files/file_methods.h"
#include "services/receive/file_download.h"
#include "services/receive/skarvel_receiver.h"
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

constexpr qint64 kCode = 1234567;
constexpr int kWaitMs = 20000;

QByteArray pathsAnswer(const QStringList& paths, bool isApk = false) {
    nlohmann::ordered_json answer;
    answer["paths"] = nlohmann::ordered_json::array();
    for (const QString& path : paths)
        answer["paths"].push_back(path.toStdString());
    answer["isApk"] = isApk;
    return QByteArray::fromStdString(answer.dump());
}

QByteArray fileTarget(int index) {
    return "/" + QByteArray::number(kCode) + "/" + QByteArray::number(index);
}

} // namespace

class TestReceiveTransfer : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StoreHome> m_home;
    std::unique_ptr<FakeSender> m_sender;
    std::unique_ptr<TransferServices> m_services;
    quint16 m_port = 0;

    PercentageController& progress() { return ServiceLocator::get<PercentageController>(); }
    FileProgressModel& files() { return *progress().files(); }
    QString saveFolder() const { return m_home->path() + QStringLiteral("/Downloads/Dravnel"); }

    SenderModel senderModel(int filesCount, const QString& os = QStringLiteral("linux"),
                            const QString& type = QStringLiteral("file")) {
        const auto info = nlohmann::ordered_json::parse(
            m_sender->information(QStringLiteral("alice"), filesCount, type, os).toStdString());
        return *SenderModel::fromJson(info);
    }

    // Offers `bodies` as files named by `paths`, and receives them all.
    void offer(const QStringList& paths, const QList<FileAnswer>& answers) {
        m_sender->onText("/getpaths", pathsAnswer(paths));
        for (qsizetype i = 0; i < answers.size(); ++i)
            m_sender->onFile(fileTarget(int(i)), answers[i]);
    }

    // Runs receiveFiles to its end; returns its outcome.
    bool receiveAll(const SenderModel& sender, int rows) {
        progress().generatePercentageList(rows);
        std::optional<bool> outcome;
        SkarvelReceiver::receiveFiles(sender, kCode,
                                      [&](bool ok, const QString&) { outcome = ok; });
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, kWaitMs))
            qFatal("the transfer did not end");
        return *outcome;
    }

    QList<SeenRequest> reports() const {
        QList<SeenRequest> result;
        for (const SeenRequest& request : m_sender->requests()) {
            if (request.target == "/receiver-data")
                result.append(request);
        }
        return result;
    }

    QStringList reportedFiles() const {
        QStringList result;
        for (const SeenRequest& report : reports())
            result.append(QString::fromUtf8(report.headers.value("currentfile") + "/" +
                                            report.headers.value("iscompleted")));
        return result;
    }

    QStringList savedFiles() const {
        return QDir(saveFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    int historySize() const {
        const auto history = methods::getHistory();
        return history ? int((*history)->size()) : 0;
    }

private Q_SLOTS:
    void initTestCase() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
    }

    void init() {
        m_home = std::make_unique<StoreHome>();
        test::put(m_home->box(), app_data::kUsernameKey, "bob");
        ServiceLocator::registerSingleton(std::make_shared<PercentageController>());
        ServiceLocator::registerSingleton(std::make_shared<RawTextController>());
        ServiceHooks hooks;
        hooks.testPort = m_port;
        m_services = std::make_unique<TransferServices>(hooks);
        m_sender = std::make_unique<FakeSender>();
        QVERIFY(m_sender->listen(randomLoopbackPrefix() + QStringLiteral(".9"), m_port));
        m_sender->onText("/receiver-data", "");
    }

    void cleanup() {
        m_services.reset();
        m_sender.reset();
        m_home.reset();
    }

    // Every progress report sent so far has reached the sender (or failed): what it saw is all
    // there will be.
    bool reportsSettled() {
        return QTest::qWaitFor([] { return SkarvelReceiver::pendingReports() == 0; }, kWaitMs);
    }

    void aFileCancelledWhileWaitingIsNeverRequested() {
        const QList<QByteArray> bodies = {pattern(300000, 'a'), pattern(1000, 'b'),
                                          pattern(2000, 'c')};
        FileAnswer slow{bodies[0]};
        slow.chunkSize = 30000;
        slow.chunkIntervalMs = 20;
        offer({"/home/a/zero.bin", "/home/a/one.bin", "/home/a/two.bin"},
              {slow, FileAnswer{bodies[1]}, FileAnswer{bodies[2]}});
        // The user cancels file 1 as soon as file 0 is under way.
        connect(m_sender.get(), &FakeSender::requestSeen, this, [this](const SeenRequest& seen) {
            if (seen.target == fileTarget(0))
                files().setCancelled(1, true);
        });
        QVERIFY(receiveAll(senderModel(3), 3));

        QCOMPARE(m_sender->countOf(fileTarget(1)), 0);
        QCOMPARE(files().at(1).fileStatus, FileStatus::Waiting);
        QVERIFY(files().at(1).isCancelled);
        for (int i : {0, 2}) {
            QCOMPARE(files().at(i).fileStatus, FileStatus::Downloaded);
            QVERIFY(files().at(i).isReceived);
            QCOMPARE(contentOf(files().at(i).savedPath), bodies[i]);
            QCOMPARE(files().at(i).percentage, 100.0);
        }
        QCOMPARE(savedFiles(), (QStringList{"two.bin", "zero.bin"}));
        // A report before each file fetched, and the completion report at the end.
        QTRY_COMPARE_WITH_TIMEOUT(reportedFiles(), (QStringList{"1/false", "3/false", "0/true"}),
                                  kWaitMs);
        QVERIFY(progress().isFinished());
        QCOMPARE(progress().speed(), 0.0);
        QCOMPARE(historySize(), 2);
    }

    void reportsCarryTheReceiverDetails() {
        offer({"/x/a.txt"}, {FileAnswer{"hello"}});
        SkarvelReceiver::isRequestAccepted(senderModel(1), [](auto) {});
        m_sender->onText("/get-code", R"({"code":1234567,"accepted":true,"type":"file"})");
        QTRY_VERIFY_WITH_TIMEOUT(SkarvelReceiver::id().has_value(), kWaitMs);
        QVERIFY(receiveAll(senderModel(1), 1));
        QTRY_COMPARE_WITH_TIMEOUT(reports().size(), 2, kWaitMs);
        const auto sent = reports();
        for (const SeenRequest& report : sent) {
            QCOMPARE(report.method, QByteArray("POST"));
            QCOMPARE(report.headers.value("receiverid"),
                     QByteArray::number(*SkarvelReceiver::id()));
            QCOMPARE(report.headers.value("hostname"), QByteArray("bob"));
            QCOMPARE(report.headers.value("os"), QByteArray("linux"));
            QVERIFY(report.headers.contains("content-type"));
        }
    }

    void aRunningDownloadCancelledLeavesNothingAndTheNextStarts() {
        FileAnswer slow{pattern(4000000, 'a')};
        slow.chunkSize = 20000;
        slow.chunkIntervalMs = 10;
        offer({"/x/big.bin", "/x/small.bin"}, {slow, FileAnswer{pattern(5000, 'z')}});
        connect(progress().files(), &QAbstractItemModel::dataChanged, this, [this] {
            if (files().at(0).percentage > 0 && !files().at(0).isCancelled) {
                files().setCancelled(0, true);
                progress().cancelToken(0)->cancel();
            }
        });
        QVERIFY(receiveAll(senderModel(2), 2));

        QCOMPARE(files().at(0).fileStatus, FileStatus::Cancelled);
        QVERIFY(files().at(0).isCancelled);
        QVERIFY(!files().at(0).isReceived);
        QVERIFY(!QFileInfo::exists(files().at(0).savedPath));
        QCOMPARE(files().at(1).fileStatus, FileStatus::Downloaded);
        QCOMPARE(savedFiles(), QStringList{"small.bin"});
        QCOMPARE(historySize(), 1);

        // Restarted after the transfer has finished: it comes in, and the time taken of the
        // transfer stays as it was.
        disconnect(progress().files(), nullptr, this, nullptr);
        const int timeTaken = progress().totalTimeElapsed();
        m_sender->onFile(fileTarget(0), FileAnswer{pattern(4000000, 'a')});
        files().setCancelled(0, false);
        std::optional<bool> received;
        SkarvelReceiver::getFile(QStringLiteral("/x/big.bin"), 0, senderModel(2),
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
        QCOMPARE(historySize(), 2);
    }

    void cancellingTheRestartStopsOnlyIt() {
        FileAnswer slow{pattern(3000000, 'r')};
        slow.chunkSize = 20000;
        slow.chunkIntervalMs = 10;
        offer({"/x/first.bin", "/x/second.bin"}, {slow, slow});
        progress().generatePercentageList(2);
        // File 0 restarted while the transfer's own loop fetches file 1.
        std::optional<bool> restart;
        std::optional<bool> transfer;
        SkarvelReceiver::receiveFiles(senderModel(2), kCode,
                                      [&](bool ok, const QString&) { transfer = ok; });
        files().setCancelled(0, true);
        QTRY_VERIFY_WITH_TIMEOUT(m_sender->countOf(fileTarget(1)) == 1, kWaitMs);
        files().setCancelled(0, false);
        SkarvelReceiver::getFile(QStringLiteral("/x/first.bin"), 0, senderModel(2),
                                 [&](bool ok) { restart = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(files().at(1).percentage > 0 && files().at(0).percentage > 0,
                                 kWaitMs);
        files().setCancelled(1, true);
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
        SkarvelReceiver::receiveFiles(senderModel(2), kCode,
                                      [&](bool ok, const QString&) { transfer = ok; });
        // Cancelled while it waits, then restarted at once: it comes in beside file 0.
        files().setCancelled(1, true);
        QTRY_VERIFY_WITH_TIMEOUT(m_sender->countOf(fileTarget(0)) == 1, kWaitMs);
        files().setCancelled(1, false);
        SkarvelReceiver::getFile(QStringLiteral("/x/second.bin"), 1, senderModel(2));
        QTRY_VERIFY_WITH_TIMEOUT(transfer.has_value(), kWaitMs);
        QVERIFY(*transfer);
        QCOMPARE(m_sender->countOf(fileTarget(1)), 1);
        QCOMPARE(savedFiles(), (QStringList{"first.bin", "second.bin"}));
        QCOMPARE(files().at(1).fileStatus, FileStatus::Downloaded);
    }

    void aDownloadLeftRunningDoesNotWriteTheNextTransfersRows() {
        FileAnswer slow{pattern(1000000, 'o')};
        slow.chunkSize = 20000;
        slow.chunkIntervalMs = 10;
        offer({"/x/old.bin"}, {slow});
        QVERIFY(receiveAll(senderModel(1), 1)); // sets the code; then a restart runs on
        files().setCancelled(0, false);
        std::optional<bool> old;
        SkarvelReceiver::getFile(QStringLiteral("/x/old.bin"), 0, senderModel(1),
                                 [&](bool ok) { old = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(files().at(0).percentage > 0, kWaitMs);
        // The user went back home and opened the next transfer.
        progress().generatePercentageList(1);
        QTRY_VERIFY_WITH_TIMEOUT(old.has_value(), kWaitMs);
        QVERIFY(*old);
        QCOMPARE(files().at(0).fileStatus, FileStatus::Waiting);
        QCOMPARE(files().at(0).percentage, 0.0);
        QVERIFY(!files().at(0).isReceived);
        QCOMPARE(historySize(), 2);
    }

    void answersWithoutALengthOrBody_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withLength");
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
        progress().setMaxSpeed(7.0);
        QVERIFY(receiveAll(senderModel(1), 1));
        QCOMPARE(files().at(0).fileStatus, FileStatus::Downloaded);
        QVERIFY(files().at(0).isReceived);
        QCOMPARE(files().at(0).percentage, 0.0);
        QCOMPARE(progress().maxSpeed(), 7.0);
        QCOMPARE(contentOf(files().at(0).savedPath), body);
        QCOMPARE(historySize(), 1);
    }

    void answersThatAreNoFileAreNotSaved_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("refusal text") << 0;
        QTest::newRow("cut short") << 1;
        QTest::newRow("stalled") << 2;
        QTest::newRow("error status") << 3;
    }
    void answersThatAreNoFileAreNotSaved() {
        QFETCH(int, kind);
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
            m_sender->on(fileTarget(0), [](const SeenRequest&, QTcpSocket* socket) {
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!");
                socket->disconnectFromHost();
            });
        }
        QVERIFY(receiveAll(senderModel(2), 2));
        QCOMPARE(files().at(0).fileStatus, FileStatus::Cancelled);
        QVERIFY(files().at(0).isCancelled);
        QCOMPARE(files().at(1).fileStatus, FileStatus::Downloaded);
        QCOMPARE(savedFiles(), QStringList{"good.bin"});
        QCOMPARE(historySize(), 1);
    }

    void hostilePathsStayInsideTheSaveFolder_data() {
        QTest::addColumn<QString>("os");
        QTest::newRow("windows sender") << "windows";
        QTest::newRow("linux sender") << "linux";
    }
    void hostilePathsStayInsideTheSaveFolder() {
        QFETCH(QString, os);
        offer(
            {"..\\..\\evil1", "../../evil2", "/etc/passwd", "..", "C:\\x\\CON"},
            {FileAnswer{"1"}, FileAnswer{"2"}, FileAnswer{"3"}, FileAnswer{"4"}, FileAnswer{"5"}});
        QVERIFY(receiveAll(senderModel(5, os), 5));
        QCOMPARE(savedFiles(), (QStringList{"_CON", "evil1", "evil2", "file", "passwd"}));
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
        QCOMPARE(files().at(0).savedPath, saveFolder() + QStringLiteral("/report (1).pdf"));
        // The history names the path actually written.
        const auto history = methods::getHistory();
        QVERIFY(history);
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
        QTest::newRow("short package path") << QByteArray(R"({"paths":["/a/b.apk"],"isApk":true})");
    }
    void aBadPathListStopsBeforeTheFirstFile() {
        QFETCH(QByteArray, answer);
        m_sender->onText("/getpaths", answer);
        QVERIFY(!receiveAll(senderModel(1), 1));
        QVERIFY(!progress().isFinished());
        QVERIFY(reportsSettled());
        QVERIFY(reports().isEmpty());
        QCOMPARE(m_sender->countOf(fileTarget(0)), 0);
    }

    void morePathsThanAnnouncedStopsAtTheEnd() {
        offer({"/x/a", "/x/b"}, {FileAnswer{"a"}, FileAnswer{"b"}});
        QVERIFY(!receiveAll(senderModel(1), 1));
        QCOMPARE(savedFiles(), QStringList{"a"});
        QVERIFY(reportsSettled());
        QCOMPARE(reportedFiles(), QStringList{"1/false"});
        QVERIFY(!progress().isFinished());
    }

    void speedFiguresFollowTheDownload() {
        FileAnswer answer{pattern(600000, 's')};
        answer.chunkSize = 20000;
        answer.chunkIntervalMs = 15;
        offer({"/x/s.bin"}, {answer});
        QSignalSpy speeds(&progress(), &PercentageController::speedChanged);
        QVERIFY(receiveAll(senderModel(1), 1));
        QVERIFY(speeds.count() >= 2); // at least one tenth-callback figure, then back to 0
        QVERIFY(progress().maxSpeed() > 0);
        QVERIFY(progress().minSpeed() > 0);
        QVERIFY(progress().estimatedTime().startsWith(QStringLiteral("About ")));
        QCOMPARE(progress().speed(), 0.0);
    }

    void textShare() {
        m_sender->onText("/" + QByteArray::number(kCode) + "/text",
                         R"({"raw_text":"h\u00e9llo \ud83d\ude00"})");
        std::optional<bool> ok;
        SkarvelReceiver::receive(senderModel(0, "linux", "raw_text"), kCode, ShareType::RawText,
                                 [&](bool done, const QString&) { ok = done; });
        QTRY_VERIFY_WITH_TIMEOUT(ok.has_value(), kWaitMs);
        QVERIFY(*ok);
        QCOMPARE(ServiceLocator::get<RawTextController>().rawText(),
                 QStringLiteral("h\u00e9llo \U0001F600"));
        QVERIFY(reportsSettled());
        QVERIFY(reports().isEmpty());
        QCOMPARE(historySize(), 0);
    }

    void aMalformedTextLeavesThePreviousOne() {
        ServiceLocator::get<RawTextController>().setRawText(QStringLiteral("earlier"));
        m_sender->onText("/" + QByteArray::number(kCode) + "/text", R"({"raw_text":42})");
        std::optional<bool> ok;
        SkarvelReceiver::receiveText(senderModel(0), kCode,
                                     [&](bool done, const QString&) { ok = done; });
        QTRY_VERIFY_WITH_TIMEOUT(ok.has_value(), kWaitMs);
        QVERIFY(!*ok);
        QCOMPARE(ServiceLocator::get<RawTextController>().rawText(), QStringLiteral("earlier"));
    }

    void accessRequest_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("type");
        QTest::newRow("approved") << QByteArray(R"({"code":1234567,"accepted":true,"type":"file"})")
                                  << true << true << qint64(1234567) << "file";
        QTest::newRow("approved text")
            << QByteArray(R"({"code":1000001,"accepted":true,"type":"raw_text"})") << true << true
            << qint64(1000001) << "raw_text";
        QTest::newRow("no type") << QByteArray(R"({"code":1234567,"accepted":true})") << true
                                 << true << qint64(1234567) << "file";
        QTest::newRow("denied") << QByteArray(R"({"code":-1,"accepted":false})") << true << false
                                << qint64(-1) << "file";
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
        SkarvelReceiver::isRequestAccepted(senderModel(1),
                                           [&](auto outcome) { result = std::move(outcome); });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), kWaitMs);
        QCOMPARE(result->ok(), valid);
        if (valid) {
            const AccessAnswer& access = result->value();
            QCOMPARE(access.accepted, accepted);
            QCOMPARE(access.code, code);
            QCOMPARE(shareTypeText(access.type), type);
        }
        QVERIFY(SkarvelReceiver::id().has_value());
        QVERIFY(*SkarvelReceiver::id() >= 0 && *SkarvelReceiver::id() <= 9999);

        const SeenRequest& request = m_sender->requests().last();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.headers.value("receiver-name"), QByteArray("bob  X-Evil: 1"));
        QVERIFY(!request.headers.contains("x-evil"));
        QCOMPARE(request.headers.value("os"), QByteArray("linux"));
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
        QPointer<QTcpSocket> waiting;
        m_sender->on("/get-code", [&](const SeenRequest&, QTcpSocket* socket) {
            waiting = socket; // the person at the sender has not decided yet
        });
        bool answered = false;
        QObject* request =
            SkarvelReceiver::isRequestAccepted(senderModel(1), [&](auto) { answered = true; });
        QVERIFY(request);
        QTRY_VERIFY_WITH_TIMEOUT(waiting, kWaitMs);
        QSignalSpy hungUp(waiting.data(), &QTcpSocket::disconnected);
        delete request;
        QVERIFY(hungUp.wait(kWaitMs));
        QCoreApplication::processEvents();
        QVERIFY(!answered);
    }

    void aGoneSenderFailsTheAccessRequest() {
        SenderModel gone = senderModel(1);
        m_sender.reset();
        std::optional<Result<AccessAnswer>> result;
        SkarvelReceiver::isRequestAccepted(gone,
                                           [&](auto outcome) { result = std::move(outcome); });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), kWaitMs);
        QVERIFY(!result->ok());
        m_sender = std::make_unique<FakeSender>();
    }
};

QTEST_GUILESS_MAIN(TestReceiveTransfer)
#include "test_receive_transfer.moc"
