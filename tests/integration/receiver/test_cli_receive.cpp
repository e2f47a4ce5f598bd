// Whole transfers between real programs on loopback: `dravnel-cli send` shares, and either
// `dravnel-cli receive` / `dravnel-cli scan` (a second process) or the receiver service in this
// process (where the test plays the Progress page: cancel, restart) receives.
#include "app_data/app_data.h"
#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "fake_sender.h"
#include "services/receive/sender_discovery.h"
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
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace dravnel;
using namespace dravnel::test;

namespace {

// The limit, in milliseconds, for every wait on a child process, a sender's output or a callback
// in this file.
constexpr int kWaitMs = 30000;

// The environment of one program: its own home, and the test seams for address and port.
QProcessEnvironment environmentFor(const QString& home, const QString& addresses, quint16 port) {
    // The Documents folder that XDG_DOCUMENTS_DIR will point to is created beforehand.
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Home and every XDG location point into `home`, so each program keeps its store and its
    // Downloads folder inside the test's temporary directory.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
    environment.insert(QStringLiteral("XDG_DOWNLOAD_DIR"), home + QStringLiteral("/Downloads"));
    // The test seams: the address the program uses and the port it serves or looks for.
    environment.insert(QStringLiteral("DRAVNEL_TEST_ADDRESSES"), addresses);
    environment.insert(QStringLiteral("DRAVNEL_TEST_PORT"), QString::number(port));
    return environment;
}

// A `dravnel-cli send` that answers every access request with `answer`.
class SenderProcess : public QObject {
public:
    // The answer is written to standard input once for each access prompt seen in the output.
    SenderProcess(const QString& home, const QString& address, quint16 port,
                  const QStringList& arguments, QByteArray answer = "y")
        : m_answer(std::move(answer)) {
        m_process.setProcessEnvironment(environmentFor(home, address, port));
        // Standard output is collected as it arrives. Each new " is requesting for " counted
        // beyond m_answered gets exactly one answer, even when several prompts arrive in one read.
        connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
            m_output += m_process.readAllStandardOutput();
            while (m_output.count(" is requesting for ") > m_answered) {
                ++m_answered;
                m_process.write(m_answer + "\n");
            }
        });
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // DRAVNEL_CLI is the path of the program under test, given to this file as a macro.
        m_process.start(QStringLiteral(DRAVNEL_CLI),
                        QStringList{QStringLiteral("send")} + arguments);
    }
    // SIGCONT comes first because a test may have stopped the sender with SIGSTOP, and a stopped
    // process does not act on terminate until it is resumed. kill() follows if it has not ended
    // within 5 s.
    ~SenderProcess() override {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGCONT);
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }

    // Stops waiting as soon as the marker appears or the program ends, and returns true only when
    // the marker was seen. An early exit therefore fails at once instead of after kWaitMs.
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
    // The exit status once the program has ended by itself; -1 when it did not.
    int waitForExit() {
        // Returns -1 when the program is still running after kWaitMs and -2 when it did not exit
        // normally; otherwise its exit code.
        if (!QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, kWaitMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }

private:
    QProcess m_process;
    QByteArray m_answer;
    QByteArray m_output;
    // How many access prompts have already been answered.
    int m_answered = 0;
};

// A default-constructed value carries -1 as exit code, which runOnTerminal returns when no
// pseudo-terminal can be opened. For terminal runs `err` stays empty, because standard error goes
// to the same terminal as standard output.
struct Finished {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// What a terminal of `columns` columns shows after `bytes`: its rows, and how many times a line
// was too long and wrapped. Understands what the program writes: text, CR, LF and "ESC [ K".
struct Screen {
    // Starts with one empty row, so there is always a last row to write into.
    QStringList rows{QString()};
    QList<int> wrapped; // the rows that were too long and went on in the next one

    // Replays the text with a cursor column: newline opens a new row, carriage return goes back to
    // column 0 of the same row, and a printable character overwrites or extends the row at the
    // cursor.
    Screen(const QByteArray& bytes, int columns) {
        const QString text = QString::fromUtf8(bytes);
        int column = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\n')) {
                rows.append(QString());
                column = 0;
            } else if (c == QLatin1Char('\r')) {
                column = 0;
            } else if (c == QChar(0x1b) && i + 1 < text.size() && text.at(i + 1) == '[') {
                qsizetype end = i + 2;
                while (end < text.size() && !text.at(end).isLetter())
                    ++end;
                if (end < text.size() && text.at(end) == QLatin1Char('K'))
                    rows.last().truncate(column);
                // i points at the final letter, so the loop's ++i moves past the whole sequence.
                i = end;
            } else {
                // Wrapping happens only when a character arrives with the cursor already past the
                // last column. With 80 columns, the 80th character fills the row and the 81st is
                // the first one to wrap.
                if (column == columns) {
                    wrapped.append(int(rows.size() - 1));
                    rows.append(QString());
                    column = 0;
                }
                QString& row = rows.last();
                // The row is padded with spaces up to the cursor when it is shorter; otherwise the
                // character replaces the one in place, as a redrawn progress line does.
                if (row.size() <= column)
                    row = row.leftJustified(column) + c;
                else
                    row[column] = c;
                ++column;
            }
        }
    }

    // Counts matching rows, not occurrences, so a row holding `part` twice still counts once.
    int rowsContaining(const QString& part) const {
        int count = 0;
        for (const QString& row : rows)
            count += row.contains(part) ? 1 : 0;
        return count;
    }
};

// Runs `arguments` with a pseudo-terminal of `columns` columns as standard input, output and
// error, and gives back all it wrote there.
Finished runOnTerminal(const QProcessEnvironment& environment, const QStringList& arguments,
                       int columns) {
    // The child writes to a pseudo-terminal of the given width and 24 rows. Everything the child
    // prints is collected from the master side.
    int master = -1;
    int slave = -1;
    winsize size = {};
    size.ws_row = 24;
    size.ws_col = ushort(columns);
    // On failure the default Finished comes back, with -1 as exit code and no output.
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0)
        return {};
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QByteArray written;
    const auto drain = [&] {
        char buffer[4096];
        for (;;) {
            // read() returns -1 once the non-blocking master has nothing more, or an error once
            // the child's side is closed; either ends this drain.
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0)
                return;
            written.append(buffer, got);
        }
    };
    QProcess process;
    process.setProcessEnvironment(environment);
    // In the child: setsid() starts a new session, TIOCSCTTY makes the pty its controlling
    // terminal, and the three dup2 calls put it on standard input, output and error, so the
    // program sees a real terminal.
    process.setChildProcessModifier([slave] {
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
    });
    process.start(QStringLiteral(DRAVNEL_CLI), arguments);
    ::close(slave);
    // Draining whenever the master is readable keeps the pty buffer from filling, which would
    // block the child's writes.
    QSocketNotifier readable(master, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &readable, drain);
    const bool ended =
        QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kWaitMs);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    // A final drain collects whatever arrived between the last notification and the child's exit.
    drain();
    ::close(master);
    return {ended ? process.exitCode() : -1, written, {}};
}

} // namespace

// Runs real dravnel-cli processes against each other on a per-test loopback prefix: the receiver
// on .1, senders on .2 and on .254.
class TestCliReceive : public QObject {
    Q_OBJECT

private:
    // Recreated in every init(): holds each program's home and the offered files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_prefix;
    // Picked once per run and used by every program, each on its own loopback address.
    quint16 m_port = 0;

    QString senderAddress() const { return m_prefix + QStringLiteral(".2"); }
    QString home(const char* who) const { return m_dir->filePath(QString::fromLatin1(who)); }
    // Derived from XDG_DOWNLOAD_DIR in environmentFor plus the program's folder name.
    QString receivedFolder() const {
        return home("receiver") + QStringLiteral("/Downloads/Dravnel");
    }

    std::unique_ptr<SenderProcess> share(const QStringList& arguments, QByteArray answer = "y",
                                         const QString& address = {}) {
        // Each sender needs a home of its own: one store serves one program at a time.
        const QString where = address.isEmpty() ? senderAddress() : address;
        // The home depends on the address, so two senders in one test never share a store.
        auto sender = std::make_unique<SenderProcess>(home("sender") + QLatin1Char('-') + where,
                                                      where, m_port, arguments, std::move(answer));
        // Only a warning: a sender that did not start makes the test's own checks fail further on.
        if (!sender->waitUntilSharing())
            qWarning("the sender did not start: %s", sender->output().constData());
        return sender;
    }

    // Writes the content under "offered/" in the temporary directory and returns the path to give
    // to `send`.
    QString offered(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir->filePath(QStringLiteral("offered/") + name);
        QDir().mkpath(QFileInfo(path).path());
        if (!writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QProcess* startCli(QProcess& process, const QStringList& arguments,
                       const QString& wrapper = {}) {
        process.setProcessEnvironment(receiverEnvironment());
        if (wrapper.isEmpty()) {
            process.start(QStringLiteral(DRAVNEL_CLI), arguments);
        } else {
            // When a wrapper is given (prlimit here), it runs the program with at most 48 open
            // files, both soft and hard limit.
            process.start(wrapper, QStringList{QStringLiteral("--nofile=48:48"),
                                               QStringLiteral(DRAVNEL_CLI)} +
                                       arguments);
        }
        process.closeWriteChannel(); // no input: nothing may wait for it
        return &process;
    }

    QProcessEnvironment receiverEnvironment() const {
        return environmentFor(home("receiver"), m_prefix + QStringLiteral(".1"), m_port);
    }

    // Sets the user name the sender at `address` will show, through its own "profile".
    void nameSender(const QString& address, const QString& name) {
        QProcess profile;
        profile.setProcessEnvironment(
            environmentFor(home("sender") + QLatin1Char('-') + address, address, m_port));
        profile.start(QStringLiteral(DRAVNEL_CLI),
                      {QStringLiteral("profile"), QStringLiteral("--name"), name});
        QVERIFY(profile.waitForFinished(kWaitMs));
        QCOMPARE(profile.exitCode(), 0);
    }

    // Blank lines are skipped. A line that is not a JSON object is warned about and still appended
    // as an empty object, so line counts keep it.
    static QList<QJsonObject> jsonLines(const QByteArray& out) {
        QList<QJsonObject> objects;
        for (const QByteArray& line : out.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                qWarning("not a JSON object: %s", line.constData());
            objects.append(document.object());
        }
        return objects;
    }

    // Output is read only after the process has ended or the wait has run out.
    Finished runCli(const QStringList& arguments, const QString& wrapper = {}) {
        QProcess process;
        startCli(process, arguments, wrapper);
        // Waits with the event loop running: the sender's approvals are answered from it.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kWaitMs))
            qWarning("dravnel-cli %s did not end", qPrintable(arguments.join(' ')));
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    // Includes hidden files, so a leftover ".part" file would show up.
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
        // The whole test case is skipped when the program's help does not mention "send FILE".
        if (!(help.readAllStandardOutput() + help.readAllStandardError()).contains("send FILE"))
            QSKIP("this dravnel-cli has no send command yet");
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // A fresh random prefix per test, so senders left over from another test or run are not
        // found.
        m_prefix = randomLoopbackPrefix();
    }

    void cleanup() { m_dir.reset(); }

    void filesArriveIntactAndTheSenderSeesTheReports() {
        // Just over 3 MiB, shared together with an empty file and a small text file.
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
        // The sender's log must show the first file starting before the third, and "All files
        // sent" after both.
        const qsizetype first = log.indexOf("Sending 'big.bin' (1 out of 3 files)");
        const qsizetype third = log.indexOf("Sending 'notes.md' (3 out of 3 files)");
        QVERIFY2(first >= 0 && third > first, log.constData());
        QVERIFY(log.indexOf("All files sent") > third);
    }

    // The sender keeps sharing between the two runs. The second copy becomes "report (1).pdf", and
    // the first keeps its content.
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
        // The text is printed to standard output with a newline added, and saved with a ".txt"
        // extension in place of the ".md" that was asked for.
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
        // The sender answers "n" to the access prompt; the receiver must end with exit code 3 and
        // save nothing.
        const auto sender = share({offered("a.txt", "a")}, "n");
        const Finished receive = runCli({QStringLiteral("receive")});
        QCOMPARE(receive.exitCode, 3);
        QVERIFY(receive.err.contains("Access denied by the sender"));
        QCOMPARE(received(), QStringList{});
    }

    void noSenderIsAFailureWithAReason() {
        // A receive that finds no sender fails with exit code 1, while a scan with no result
        // succeeds and prints nothing.
        const Finished receive = runCli({QStringLiteral("receive")});
        QCOMPARE(receive.exitCode, 1);
        QVERIFY(receive.err.contains("No senders found"));
        const Finished scan = runCli({QStringLiteral("scan")});
        QCOMPARE(scan.exitCode, 0);
        QVERIFY(scan.out.isEmpty());
    }

    void interruptingRemovesThePartialFile() {
        // 256 MiB, so the download is certain to still be running when the interrupt comes.
        const auto sender = share({offered("huge.bin", pattern(256 * 1024 * 1024, 'h'))});
        QProcess receiver;
        startCli(receiver, {QStringLiteral("receive")});
        const QString saved = receivedFolder() + QStringLiteral("/huge.bin");
        const QString partial = saved + QStringLiteral(".part");
        // Freeze the sender once the download is under way, so the interrupt meets it running.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(partial).size() > 0; }, kWaitMs));
        ::kill(pid_t(sender->pid()), SIGSTOP);
        ::kill(pid_t(receiver.processId()), SIGINT);
        QVERIFY(QTest::qWaitFor([&] { return receiver.state() == QProcess::NotRunning; }, kWaitMs));
        ::kill(pid_t(sender->pid()), SIGCONT);
        // 130 is 128 plus SIGINT's number 2, the usual exit code after an interrupt. Neither the
        // partial nor the final file may remain.
        QCOMPARE(receiver.exitCode(), 130);
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(!QFileInfo::exists(saved));
        QCOMPARE(received(), QStringList{});
    }

    void scanListsTheSender() {
        const auto sender = share({offered("a.txt", "a"), offered("b.txt", "b")});
        // A second sender sharing text on .254, so scan has to report both kinds of sender.
        const auto text = share({QStringLiteral("--text"), QStringLiteral("hi")}, "y",
                                m_prefix + QStringLiteral(".254"));
        const Finished scan = runCli({QStringLiteral("scan")});
        QCOMPARE(scan.exitCode, 0);
        const QList<QByteArray> lines = scan.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        // Each scan line is tab-separated; the sender on .2 comes first, then the text sender on
        // .254.
        QVERIFY(lines[0].contains("\t" + senderAddress().toUtf8() + "\tlinux\t2 file(s)"));
        QVERIFY(lines[1].endsWith("\t" + m_prefix.toUtf8() + ".254\tlinux\tRaw text"));
    }

    void scanStaysWithinALowOpenFileLimit() {
        if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
            QSKIP("prlimit is not installed");
        // Run under prlimit, a scan of the whole prefix must still find the sender at .254 with
        // only 48 file descriptors.
        const auto sender = share({offered("a.txt", "a")}, "y", m_prefix + QStringLiteral(".254"));
        const Finished scan = runCli({QStringLiteral("scan")}, QStringLiteral("prlimit"));
        QCOMPARE(scan.exitCode, 0);
        QVERIFY2(scan.out.contains("\t" + m_prefix.toUtf8() + ".254\t"), scan.err.constData());
    }

    // The whole exchange as scripts run it: no input on either side, both end by themselves.
    void aScriptedTransferIntoAFolderAsJson() {
        const QByteArray body = pattern(2 * 1024 * 1024 + 5, 'j');
        // With --yes no prompt is expected, so the answer is empty; --once lets the sender end by
        // itself after one transfer.
        const auto sender = share({QStringLiteral("--yes"), QStringLiteral("--once"),
                                   offered("data.bin", body), offered("notes.txt", "notes")},
                                  "");
        QTemporaryDir output;
        // An existing notes.txt in the output folder must be kept, so the received copy becomes
        // "notes (1).txt".
        QVERIFY(writeFile(output.filePath(QStringLiteral("notes.txt")), "already here"));
        const Finished receive =
            runCli({QStringLiteral("receive"), QStringLiteral("--from"), senderAddress(),
                    QStringLiteral("--output"), output.path(), QStringLiteral("--json")});
        QVERIFY2(receive.exitCode == 0, receive.err.constData());
        // With --once the sender has to end by itself with exit code 0.
        QCOMPARE(sender->waitForExit(), 0);
        QVERIFY2(sender->output().contains("Approved "), sender->output().constData());

        // Saved into the folder, never over what was there; nothing in the save folder.
        QCOMPARE(contentOf(output.filePath(QStringLiteral("data.bin"))), body);
        QCOMPARE(contentOf(output.filePath(QStringLiteral("notes (1).txt"))), QByteArray("notes"));
        QCOMPARE(contentOf(output.filePath(QStringLiteral("notes.txt"))),
                 QByteArray("already here"));
        QCOMPARE(received(), QStringList{});

        const QList<QJsonObject> lines = jsonLines(receive.out);
        QStringList events;
        for (const QJsonObject& line : lines) {
            // Progress lines are left out, so only the start, end and done events are compared in
            // order; "done" has no name and leaves a trailing space.
            if (line[QStringLiteral("event")].toString() != QStringLiteral("progress"))
                events.append(line[QStringLiteral("event")].toString() + QLatin1Char(' ') +
                              line[QStringLiteral("name")].toString());
        }
        QCOMPARE(events, (QStringList{"start data.bin", "end data.bin", "start notes.txt",
                                      "end notes.txt", "done "}));
        // The line before the last is the "end" event for notes.txt, carrying the saved path.
        const QJsonObject second = lines.at(lines.size() - 2);
        QCOMPARE(second[QStringLiteral("status")].toString(), QStringLiteral("received"));
        QCOMPARE(second[QStringLiteral("path")].toString(),
                 output.filePath(QStringLiteral("notes (1).txt")));
        QCOMPARE(lines.last()[QStringLiteral("exit")].toInt(-1), 0);
        // Not a terminal: plain lines, no progress line drawn.
        QVERIFY(!receive.err.contains('\r'));
        QVERIFY(!receive.err.contains("mbps  "));
    }

    void anUnusableOutputFolderIsRefused_data() {
        // Each row names a path inside the temporary directory and the start of the error message
        // expected for it.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("missing") << QStringLiteral("missing") << QByteArray("No such folder: ");
        QTest::newRow("a file") << QStringLiteral("file.txt") << QByteArray("Not a folder: ");
        QTest::newRow("read-only")
            << QStringLiteral("locked") << QByteArray("Cannot write into the folder: ");
    }

    void anUnusableOutputFolderIsRefused() {
        QFETCH(QString, folder);
        QFETCH(QByteArray, message);
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("file.txt")), "x"));
        const QString locked = m_dir->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        // The folder is left readable and searchable but not writable by its owner.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        // Skipped when the folder still counts as writable, as it does for a user who can write
        // anywhere.
        if (folder == QStringLiteral("locked") && QFileInfo(locked).isWritable())
            QSKIP("the tests run with rights that write anywhere");
        const auto sender = share({offered("a.txt", "a")});
        const Finished receive = runCli(
            {QStringLiteral("receive"), QStringLiteral("--output"), m_dir->filePath(folder)});
        // Write permission is restored before the checks, so the temporary directory can still be
        // removed if a check fails.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(receive.exitCode, 1);
        QVERIFY2(receive.err.contains(message), receive.err.constData());
        QCOMPARE(received(), QStringList{});
        QCOMPARE(QDir(locked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
        // The sender never receives an access request, so the folder is checked before contacting
        // the sender.
        QVERIFY(!sender->output().contains("requesting for files"));
    }

    void scanAsJsonEscapesWhatThePeerSent() {
        // The name holds quotes, a backslash and a non-ASCII letter, all of which must come out
        // escaped in the JSON.
        const QString name = QStringLiteral("Ann \"the\" \u00e9 \\ name");
        nameSender(senderAddress(), name);
        const auto sender = share({offered("a.txt", "a"), offered("b.txt", "b")});
        const Finished scan = runCli({QStringLiteral("scan"), QStringLiteral("--json")});
        QCOMPARE(scan.exitCode, 0);
        // Only ASCII leaves: everything else, and the quotes, are escaped.
        for (const char byte : scan.out)
            QVERIFY2(uchar(byte) < 0x80 && (byte >= 0x20 || byte == '\n'), scan.out.constData());
        const QList<QJsonObject> lines = jsonLines(scan.out);
        QCOMPARE(lines.size(), 1);
        const QJsonObject found = lines.first();
        QCOMPARE(found[QStringLiteral("event")].toString(), QStringLiteral("sender"));
        QCOMPARE(found[QStringLiteral("name")].toString(), name);
        QCOMPARE(found[QStringLiteral("address")].toString(), senderAddress());
        QCOMPARE(found[QStringLiteral("port")].toInt(), int(m_port));
        QCOMPARE(found[QStringLiteral("os")].toString(), QStringLiteral("linux"));
        QCOMPARE(found[QStringLiteral("type")].toString(), QStringLiteral("files"));
        QCOMPARE(found[QStringLiteral("files")].toInt(), 2);
    }

    void aSendersFileNameIsPrintedAsItIs() {
        // The name holds percent sequences and %-placeholders; it must be printed exactly as sent,
        // neither percent-decoded nor filled in.
        const QString name = QStringLiteral("%1%2 %2e%2e%2f %L1.txt");
        const auto sender = share({offered(name, "percent")});
        const Finished receive = runCli({QStringLiteral("receive")});
        QVERIFY2(receive.exitCode == 0, receive.err.constData());
        QVERIFY2(receive.err.contains("Receiving " + name.toUtf8() + " (1 of 1)"),
                 receive.err.constData());
        QVERIFY(receive.err.contains("Received " + name.toUtf8() + " -> " +
                                     receivedFolder().toUtf8() + '/' + name.toUtf8() + " ("));
        QVERIFY(receive.err.contains(" mbps)"));
    }

    void progressOnAnEightyColumnTerminalKeepsToOneLinePerFile() {
        // Both names are far longer than 80 columns, so the progress line has to shorten them.
        const QString first = QStringLiteral("a-very-long-name-") + QString(150, QLatin1Char('x')) +
                              QStringLiteral("-that-ends-here.bin");
        const QString second =
            QStringLiteral("second-") + QString(100, QLatin1Char('y')) + QStringLiteral(".iso");
        // 48 MiB and 16 MiB, large enough for progress lines to be drawn on the terminal.
        const auto sender = share({offered(first, pattern(48 * 1024 * 1024, '1')),
                                   offered(second, pattern(16 * 1024 * 1024, '2'))});
        const Finished receive = runOnTerminal(
            receiverEnvironment(),
            {QStringLiteral("receive"), QStringLiteral("--from"), senderAddress()}, 80);
        QVERIFY2(receive.exitCode == 0, receive.out.constData());
        const Screen screen(receive.out, 80);
        const QString shown = screen.rows.join(QLatin1Char('\n'));
        // One progress line per file, redrawn in place, never wrapped (the summaries after them
        // may be), shortened in the middle: its beginning and its end show.
        const QString progress = QStringLiteral(" mbps  ");
        // Exactly two rows show the progress marker: each file's progress is redrawn in place on a
        // single row.
        QVERIFY2(screen.rowsContaining(progress) == 2, qPrintable(shown));
        // A row that wrapped may hold a summary, never a progress line.
        for (int row : screen.wrapped)
            QVERIFY2(!screen.rows.at(row).contains(progress), qPrintable(shown));
        QCOMPARE(screen.rowsContaining(QStringLiteral("] 100% ")), 2);
        const auto shortened = [&screen](const QString& pattern) {
            const QRegularExpression expression(pattern);
            int count = 0;
            for (const QString& row : screen.rows)
                count += expression.match(row.trimmed()).hasMatch() ? 1 : 0;
            return count;
        };
        // Exactly one row ends with the long name shortened by an ellipsis in the middle, keeping
        // both its start and its end.
        QVERIFY2(shortened(QStringLiteral(" a-very-lo[^ ]*\u2026[^ ]*here\\.bin$")) == 1,
                 qPrintable(shown));
        QVERIFY2(shortened(QStringLiteral(" second-y*\u2026y*\\.iso$")) == 1, qPrintable(shown));
        QCOMPARE(contentOf(receivedFolder() + QLatin1Char('/') + second),
                 pattern(16 * 1024 * 1024, '2'));
    }

    void aTextIsEscapedOnATerminalOnly() {
        // The text carries terminal control sequences, a bidirectional override, a tab and a
        // newline.
        const QString text = QStringLiteral("title\x1b]0;owned\x07 clip\x1b]52;c;aGk=\x07 "
                                            "\x1b[2J\u202eevil\ttab\nline two");
        const auto sender = share({QStringLiteral("--text"), text});
        const Finished piped = runCli({QStringLiteral("receive")});
        QCOMPARE(piped.exitCode, 0);
        // When piped, the text comes out exactly as sent plus a newline.
        QCOMPARE(piped.out, text.toUtf8() + '\n');
        const Finished shown =
            runOnTerminal(receiverEnvironment(), {QStringLiteral("receive")}, 80);
        QCOMPARE(shown.exitCode, 0);
        QVERIFY(!shown.out.contains('\x1b'));
        QVERIFY(!shown.out.contains('\x07'));
        QVERIFY(!shown.out.contains("\xe2\x80\xae"));
        // On a terminal, escape, bell and the override are shown as escaped text, while the tab
        // stays. The newline shows as "\r\n" because the terminal's output processing turns LF
        // into CR LF.
        QVERIFY2(shown.out.contains("title\\x1b]0;owned\\x07 clip\\x1b]52;c;aGk=\\x07 "
                                    "\\x1b[2J\\u{202e}evil\ttab\r\nline two"),
                 shown.out.constData());
    }

    // The receiver service in this process against the real sender: the test does what the
    // Progress page does.
    void cancelWhileWaitingAndRestartAgainstTheRealSender() {
        StoreHome receiverHome;
        // Shared, since the cancel handler below captures it and calls cancelToken on it.
        auto progress = std::make_shared<PercentageController>();
        RawTextController rawText;
        ServiceHooks hooks;
        hooks.testPort = m_port;
        // The services in this process receive on the .1 address of this test's prefix.
        hooks.testAddresses = QStringList{m_prefix + QStringLiteral(".1")};
        auto services = std::make_unique<TransferServices>(
            hooks, StateHolders{progress.get(), &rawText, nullptr});

        // 40 MiB for file 0, so it is still under way when the handler below cancels it; the other
        // two are small.
        const QList<QByteArray> bodies = {pattern(40 * 1024 * 1024, '0'), pattern(1000, '1'),
                                          pattern(2000, '2')};
        const auto sender = share({offered("zero.bin", bodies[0]), offered("one.bin", bodies[1]),
                                   offered("two.bin", bodies[2])});
        std::optional<QList<SenderModel>> found;
        // The result arrives through the callback; the test waits until it has been set.
        services->receiver().scan([&](QList<SenderModel> senders) { found = senders; });
        QTRY_VERIFY_WITH_TIMEOUT(found.has_value(), kWaitMs);
        QCOMPARE(found->size(), 1);
        const SenderModel model = found->first();
        QCOMPARE(model.filesCount, 3);

        std::optional<Result<AccessAnswer>> answer;
        services->receiver().isRequestAccepted(model, [&](auto result) { answer = result; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), kWaitMs);
        QVERIFY(answer->ok());
        const AccessAnswer access = answer->value();
        QVERIFY(access.accepted);
        // The transfer code must lie between 1000000 and 1999999.
        QVERIFY(access.code >= 1000000 && access.code <= 1999999);

        progress->generatePercentageList(3);
        // File 1 is cancelled while it waits, file 0 as soon as it is under way.
        progress->files()->setCancelled(1, true);
        // The first change that shows file 0 with progress and not yet cancelled marks it
        // cancelled and fires its token. The isCancelled check makes this happen only once.
        connect(progress->files(), &QAbstractItemModel::dataChanged, this, [&progress] {
            FileProgressModel& rows = *progress->files();
            if (rows.at(0).percentage > 0 && !rows.at(0).isCancelled) {
                rows.setCancelled(0, true);
                progress->cancelToken(0)->cancel();
            }
        });
        std::optional<bool> done;
        services->receiver().receive(model, access.code, access.type,
                                     [&](bool ok, const QString&) { done = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), kWaitMs);
        QVERIFY(*done);
        // Disconnected so the handler does not cancel file 0 again during its restart below.
        disconnect(progress->files(), nullptr, this, nullptr);
        const FileProgressModel& files = *progress->files();
        QCOMPARE(files.at(0).fileStatus, FileStatus::Cancelled);
        QVERIFY(!QFileInfo::exists(files.at(0).savedPath));
        // File 1 was never started: it stays Waiting and keeps its cancelled mark.
        QCOMPARE(files.at(1).fileStatus, FileStatus::Waiting);
        QVERIFY(files.at(1).isCancelled);
        QCOMPARE(contentOf(files.at(2).savedPath), bodies[2]);
        QVERIFY(progress->isFinished());
        // The completion report is still sent; file 2 was never reported, so never fetched. The
        // sender counts what it served in full rather than claiming every file.
        // (The first try of file 0 may have been handed over whole before it was cancelled.)
        QTRY_VERIFY_WITH_TIMEOUT(sender->output().contains(" of 3 files received, "), kWaitMs);
        QVERIFY(!sender->output().contains("All files sent"));
        QVERIFY(!sender->output().contains("Sending 'one.bin'"));

        // Both restarted after the transfer finished: they arrive, the time taken stays.
        const int timeTaken = progress->totalTimeElapsed();
        int restarted = 0;
        for (int index : {0, 1}) {
            // The cancelled mark is cleared before each restart; each getFile asks for the name
            // under "/x/" with the row's index.
            progress->files()->setCancelled(index, false);
            services->receiver().getFile(QStringLiteral("/x/") +
                                             QStringList{"zero.bin", "one.bin"}[index],
                                         index, model, [&](bool ok) { restarted += ok ? 1 : 0; });
        }
        // Both restarts have to report success, and each file then has to be Downloaded with the
        // exact bytes offered.
        QTRY_COMPARE_WITH_TIMEOUT(restarted, 2, kWaitMs);
        for (int index : {0, 1}) {
            QCOMPARE(files.at(index).fileStatus, FileStatus::Downloaded);
            QCOMPARE(contentOf(files.at(index).savedPath), bodies[index]);
        }
        QCOMPARE(progress->totalTimeElapsed(), timeTaken);
        // No report follows a restart's end; the sender sees it served the rest.
        QTRY_VERIFY_WITH_TIMEOUT(sender->output().contains("All files sent"), kWaitMs);

        // The services end here, before the sender; declared later, the sender would otherwise be
        // destroyed first.
        services.reset();
    }
};

QTEST_GUILESS_MAIN(TestCliReceive)
#include "test_cli_receive.moc"
