// Whole transfers between real programs on loopback: `dravnel-cli send` shares, and either
// `dravnel-cli receive` / `dravnel-cli scan` (a second process) or the receiver service in this
// process (where the test plays the Progress page: cancel, restart) receives.
#include "app_data/app_data.h"
#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/service_locator.h"
#include "fake_sender.h"
#include "services/receive/sender_discovery.h"
#include "services/receive/skarvel_receiver.h"
#include "services/transfer_services.h"
#include "startup/startup.h"
#include "store/box.h"
#include "support/fake_platform.h"
#include "support/store_home.h"
#include "support/temp_home.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace dravnel;
using namespace dravnel::test;

namespace {

constexpr int kWaitMs = 30000;

// The environment of one program: its own home, and the test seams for address and port.
QProcessEnvironment environmentFor(const QString& home, const QString& addresses, quint16 port) {
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
    environment.insert(QStringLiteral("XDG_DOWNLOAD_DIR"), home + QStringLiteral("/Downloads"));
    environment.insert(QStringLiteral("DRAVNEL_TEST_ADDRESSES"), addresses);
    environment.insert(QStringLiteral("DRAVNEL_TEST_PORT"), QString::number(port));
    return environment;
}

// A `dravnel-cli send` that answers every access request with `answer`.
class SenderProcess : public QObject {
public:
    SenderProcess(const QString& home, const QString& address, quint16 port,
                  const QStringList& arguments, QByteArray answer = "y")
        : m_answer(std::move(answer)) {
        m_process.setProcessEnvironment(environmentFor(home, address, port));
        connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
            m_output += m_process.readAllStandardOutput();
            while (m_output.count("requesting for files") > m_answered) {
                ++m_answered;
                m_process.write(m_answer + "\n");
            }
        });
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(DRAVNEL_CLI),
                        QStringList{QStringLiteral("send")} + arguments);
    }
    ~SenderProcess() override {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGCONT);
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }

    bool waitUntilSharing() {
        return QTest::qWaitFor(
                   [this] {
                       return m_output.contains("Waiting for receivers") ||
                              m_process.state() == QProcess::NotRunning;
                   },
                   kWaitMs) &&
               m_output.contains("Waiting for receivers");
    }
    const QByteArray& output() const { return m_output; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_answer;
    QByteArray m_output;
    int m_answered = 0;
};

struct Finished {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class TestCliReceive : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_prefix;
    quint16 m_port = 0;

    QString senderAddress() const { return m_prefix + QStringLiteral(".2"); }
    QString home(const char* who) const { return m_dir->filePath(QString::fromLatin1(who)); }
    QString receivedFolder() const {
        return home("receiver") + QStringLiteral("/Downloads/Dravnel");
    }

    std::unique_ptr<SenderProcess> share(const QStringList& arguments, QByteArray answer = "y",
                                         const QString& address = {}) {
        // Each sender needs a home of its own: one store serves one program at a time.
        const QString where = address.isEmpty() ? senderAddress() : address;
        auto sender = std::make_unique<SenderProcess>(home("sender") + QLatin1Char('-') + where,
                                                      where, m_port, arguments, std::move(answer));
        if (!sender->waitUntilSharing())
            qWarning("the sender did not start: %s", sender->output().constData());
        return sender;
    }

    QString offered(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir->filePath(QStringLiteral("offered/") + name);
        QDir().mkpath(QFileInfo(path).path());
        if (!writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QProcess* startCli(QProcess& process, const QStringList& arguments,
                       const QString& wrapper = {}) {
        process.setProcessEnvironment(
            environmentFor(home("receiver"), m_prefix + QStringLiteral(".1"), m_port));
        if (wrapper.isEmpty()) {
            process.start(QStringLiteral(DRAVNEL_CLI), arguments);
        } else {
            process.start(wrapper, QStringList{QStringLiteral("--nofile=48:48"),
                                               QStringLiteral(DRAVNEL_CLI)} +
                                       arguments);
        }
        return &process;
    }

    Finished runCli(const QStringList& arguments, const QString& wrapper = {}) {
        QProcess process;
        startCli(process, arguments, wrapper);
        // Waits with the event loop running: the sender's approvals are answered from it.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kWaitMs))
            qWarning("dravnel-cli %s did not end", qPrintable(arguments.join(' ')));
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    QStringList received() const {
        return QDir(receivedFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
        QVERIFY(QFileInfo(QStringLiteral(DRAVNEL_CLI)).isExecutable());
        QProcess help;
        help.start(QStringLiteral(DRAVNEL_CLI), {QStringLiteral("--help")});
        help.waitForFinished(kWaitMs);
        if (!(help.readAllStandardOutput() + help.readAllStandardError()).contains("send FILE"))
            QSKIP("this dravnel-cli has no send command yet");
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefix = randomLoopbackPrefix();
    }

    void cleanup() { m_dir.reset(); }

    void filesArriveIntactAndTheSenderSeesTheReports() {
        const QByteArray big = pattern(3 * 1024 * 1024 + 17, 'a');
        const auto sender = share(
            {offered("big.bin", big), offered("empty.txt", {}), offered("notes.md", "# notes\n")});
        const Finished receive =
            runCli({QStringLiteral("receive"), QStringLiteral("--from"), senderAddress()});
        QVERIFY2(receive.exitCode == 0, receive.err.constData());
        QCOMPARE(received(), (QStringList{"big.bin", "empty.txt", "notes.md"}));
        QCOMPARE(contentOf(receivedFolder() + QStringLiteral("/big.bin")), big);
        QCOMPARE(QFileInfo(receivedFolder() + QStringLiteral("/empty.txt")).size(), 0);
        QCOMPARE(contentOf(receivedFolder() + QStringLiteral("/notes.md")),
                 QByteArray("# notes\n"));
        QVERIFY(receive.err.contains("All 3 file(s) received."));
        // The sender's list shows the receiver's progress, then "All files sent".
        QTRY_VERIFY_WITH_TIMEOUT(sender->output().contains("All files sent"), kWaitMs);
        const QByteArray& log = sender->output();
        const qsizetype first = log.indexOf("Sending 'big.bin' (1 out of 3 files)");
        const qsizetype third = log.indexOf("Sending 'notes.md' (3 out of 3 files)");
        QVERIFY2(first >= 0 && third > first, log.constData());
        QVERIFY(log.indexOf("All files sent") > third);
    }

    void aFileReceivedTwiceIsKeptTwice() {
        const auto sender = share({offered("report.pdf", "version one")});
        QCOMPARE(runCli({QStringLiteral("receive")}).exitCode, 0);
        QCOMPARE(runCli({QStringLiteral("receive")}).exitCode, 0);
        QCOMPARE(received(), (QStringList{"report (1).pdf", "report.pdf"}));
        QCOMPARE(contentOf(receivedFolder() + QStringLiteral("/report.pdf")),
                 QByteArray("version one"));
        QCOMPARE(contentOf(receivedFolder() + QStringLiteral("/report (1).pdf")),
                 QByteArray("version one"));
    }

    void aTextIsPrintedAndExported() {
        const auto sender = share({QStringLiteral("--text"), QStringLiteral("h\u00e9llo, world")});
        const Finished receive = runCli(
            {QStringLiteral("receive"), QStringLiteral("--save-text"), QStringLiteral("notes.md")});
        QVERIFY2(receive.exitCode == 0, receive.err.constData());
        QCOMPARE(receive.out, QByteArray("h\xc3\xa9llo, world\n"));
        QCOMPARE(received(), QStringList{"notes.txt"});
        QCOMPARE(contentOf(receivedFolder() + QStringLiteral("/notes.txt")),
                 QByteArray("h\xc3\xa9llo, world"));
        QVERIFY(
            receive.err.contains("File is saved as " + receivedFolder().toUtf8() + "/notes.txt"));
    }

    void aDenialEndsTheReceiver() {
        const auto sender = share({offered("a.txt", "a")}, "n");
        const Finished receive = runCli({QStringLiteral("receive")});
        QCOMPARE(receive.exitCode, 3);
        QVERIFY(receive.err.contains("Access denied by the sender"));
        QCOMPARE(received(), QStringList{});
    }

    void noSenderIsAFailureWithAReason() {
        const Finished receive = runCli({QStringLiteral("receive")});
        QCOMPARE(receive.exitCode, 1);
        QVERIFY(receive.err.contains("No senders found"));
        const Finished scan = runCli({QStringLiteral("scan")});
        QCOMPARE(scan.exitCode, 0);
        QVERIFY(scan.out.isEmpty());
    }

    void interruptingRemovesThePartialFile() {
        const auto sender = share({offered("huge.bin", pattern(256 * 1024 * 1024, 'h'))});
        QProcess receiver;
        startCli(receiver, {QStringLiteral("receive")});
        const QString reserved = receivedFolder() + QStringLiteral("/huge.bin");
        const QString partial = reserved + QStringLiteral(".part");
        // Freeze the sender once the download is under way, so the interrupt meets it running.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(partial).size() > 0; }, kWaitMs));
        ::kill(pid_t(sender->pid()), SIGSTOP);
        ::kill(pid_t(receiver.processId()), SIGINT);
        QVERIFY(QTest::qWaitFor([&] { return receiver.state() == QProcess::NotRunning; }, kWaitMs));
        ::kill(pid_t(sender->pid()), SIGCONT);
        QCOMPARE(receiver.exitCode(), 130);
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(!QFileInfo::exists(reserved));
        QCOMPARE(received(), QStringList{});
    }

    void scanListsTheSender() {
        const auto sender = share({offered("a.txt", "a"), offered("b.txt", "b")});
        const auto text = share({QStringLiteral("--text"), QStringLiteral("hi")}, "y",
                                m_prefix + QStringLiteral(".254"));
        const Finished scan = runCli({QStringLiteral("scan")});
        QCOMPARE(scan.exitCode, 0);
        const QList<QByteArray> lines = scan.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].contains("\t" + senderAddress().toUtf8() + "\tlinux\t2 file(s)"));
        QVERIFY(lines[1].endsWith("\t" + m_prefix.toUtf8() + ".254\tlinux\tRaw text"));
    }

    void scanStaysWithinALowOpenFileLimit() {
        if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
            QSKIP("prlimit is not installed");
        const auto sender = share({offered("a.txt", "a")}, "y", m_prefix + QStringLiteral(".254"));
        const Finished scan = runCli({QStringLiteral("scan")}, QStringLiteral("prlimit"));
        QCOMPARE(scan.exitCode, 0);
        QVERIFY2(scan.out.contains("\t" + m_prefix.toUtf8() + ".254\t"), scan.err.constData());
    }

    // The receiver service in this process against the real sender: the test does what the
    // Progress page does.
    void cancelWhileWaitingAndRestartAgainstTheRealSender() {
        StoreHome receiverHome;
        auto progress = std::make_shared<PercentageController>();
        ServiceLocator::registerSingleton(progress);
        ServiceLocator::registerSingleton(std::make_shared<RawTextController>());
        ServiceHooks hooks;
        hooks.testPort = m_port;
        hooks.testAddresses = QStringList{m_prefix + QStringLiteral(".1")};
        auto services = std::make_unique<TransferServices>(hooks);

        const QList<QByteArray> bodies = {pattern(40 * 1024 * 1024, '0'), pattern(1000, '1'),
                                          pattern(2000, '2')};
        const auto sender = share({offered("zero.bin", bodies[0]), offered("one.bin", bodies[1]),
                                   offered("two.bin", bodies[2])});
        std::optional<QList<SenderModel>> found;
        SkarvelReceiver::scan([&](QList<SenderModel> senders) { found = senders; });
        QTRY_VERIFY_WITH_TIMEOUT(found.has_value(), kWaitMs);
        QCOMPARE(found->size(), 1);
        const SenderModel model = found->first();
        QCOMPARE(model.filesCount, 3);

        std::optional<Result<AccessAnswer>> answer;
        SkarvelReceiver::isRequestAccepted(model, [&](auto result) { answer = result; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), kWaitMs);
        QVERIFY(answer->ok());
        const AccessAnswer access = answer->value();
        QVERIFY(access.accepted);
        QVERIFY(access.code >= 1000000 && access.code <= 1999999);

        progress->generatePercentageList(3);
        // File 1 is cancelled while it waits, file 0 as soon as it is under way.
        progress->files()->setCancelled(1, true);
        connect(progress->files(), &QAbstractItemModel::dataChanged, this, [&progress] {
            FileProgressModel& rows = *progress->files();
            if (rows.at(0).percentage > 0 && !rows.at(0).isCancelled) {
                rows.setCancelled(0, true);
                progress->cancelToken(0)->cancel();
            }
        });
        std::optional<bool> done;
        SkarvelReceiver::receive(model, access.code, access.type,
                                 [&](bool ok, const QString&) { done = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), kWaitMs);
        QVERIFY(*done);
        disconnect(progress->files(), nullptr, this, nullptr);
        const FileProgressModel& files = *progress->files();
        QCOMPARE(files.at(0).fileStatus, FileStatus::Cancelled);
        QVERIFY(!QFileInfo::exists(files.at(0).savedPath));
        QCOMPARE(files.at(1).fileStatus, FileStatus::Waiting);
        QVERIFY(files.at(1).isCancelled);
        QCOMPARE(contentOf(files.at(2).savedPath), bodies[2]);
        QVERIFY(progress->isFinished());
        // The completion report is still sent; file 2 was never reported, so never fetched.
        QTRY_VERIFY_WITH_TIMEOUT(sender->output().contains("All files sent"), kWaitMs);
        QVERIFY(!sender->output().contains("Sending 'one.bin'"));

        // Both restarted after the transfer finished: they arrive, the time taken stays.
        const int timeTaken = progress->totalTimeElapsed();
        int restarted = 0;
        for (int index : {0, 1}) {
            progress->files()->setCancelled(index, false);
            SkarvelReceiver::getFile(QStringLiteral("/x/") +
                                         QStringList{"zero.bin", "one.bin"}[index],
                                     index, model, [&](bool ok) { restarted += ok ? 1 : 0; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(restarted, 2, kWaitMs);
        for (int index : {0, 1}) {
            QCOMPARE(files.at(index).fileStatus, FileStatus::Downloaded);
            QCOMPARE(contentOf(files.at(index).savedPath), bodies[index]);
        }
        QCOMPARE(progress->totalTimeElapsed(), timeTaken);

        services.reset();
    }
};

QTEST_GUILESS_MAIN(TestCliReceive)
#include "test_cli_receive.moc"
