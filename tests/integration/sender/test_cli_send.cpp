// dravnel-cli send run as a separate process on a loopback address, answered through its
// standard input as a script would.

#include "support/raw_http_client.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using dravnel::test::RawHttpClient;

namespace {

// Drives the command-line program as a child process on this loopback address. Each case starts it
// with a fresh temporary home and with environment variables that fix its addresses and port, then
// plays receivers over raw HTTP and types answers into its standard input. For a live share the
// order is start, then waitForOutput on each expected line, then stop; m_output collects merged
// standard output and error as it arrives. runApart instead runs a command to its end with the two
// streams kept apart. Closing the child's input answers the waiting prompt and every later request
// with a refusal.
const QHostAddress kAddress(QStringLiteral("127.0.0.9"));

} // namespace

class TestCliSend : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // The child of the current case; each start replaces it and cleanup resets it.
    std::unique_ptr<QProcess> m_cli;
    // The port handed to the child through DRAVNEL_TEST_PORT, found by probing in start; zero
    // before the first start.
    quint16 m_port = 0;
    // Everything the child has printed so far, appended on each readyRead; it fills only while the
    // event loop runs, which QTest::qWaitFor does.
    QByteArray m_output;

    // Each run gets its own home with a Documents folder and its own config and data locations, so
    // stored state from one case does not reach the next. addresses defaults to the single
    // loopback address; withoutALocalAddress passes "," so that the share finds no local address
    // and fails.
    void start(const QStringList& arguments, const QByteArray& addresses = "127.0.0.9") {
        m_home = std::make_unique<QTemporaryDir>();
        QDir(m_home->path()).mkpath(QStringLiteral("Documents"));
        // Listening on port 0 makes the system pick a free port; the probe is closed at once so
        // the child can bind that number itself.
        QTcpServer probe;
        QVERIFY(probe.listen(kAddress, 0));
        m_port = probe.serverPort();
        probe.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home->path());
        env.insert("XDG_CONFIG_HOME", m_home->filePath(".config"));
        env.insert("XDG_DATA_HOME", m_home->filePath(".local/share"));
        env.insert("DRAVNEL_TEST_ADDRESSES", QString::fromUtf8(addresses));
        env.insert("DRAVNEL_TEST_PORT", QString::number(m_port));
        m_cli = std::make_unique<QProcess>();
        m_cli->setProcessEnvironment(env);
        // Merging the channels puts the argument error messages into m_output as well, which
        // badArguments searches.
        m_cli->setProcessChannelMode(QProcess::MergedChannels);
        connect(m_cli.get(), &QProcess::readyRead, this, [this] { m_output += m_cli->readAll(); });
        // Cleared before the child starts, so no output from an earlier case can satisfy a wait in
        // this one.
        m_output.clear();
        m_cli->start(QStringLiteral(DRAVNEL_CLI_PATH), arguments);
        QVERIFY(m_cli->waitForStarted());
    }

    // Polls until the text shows up or the child is no longer running, so a program that ended
    // early does not cost the whole timeout; the final contains turns an exit without the text
    // into false.
    bool waitForOutput(const QByteArray& text, int timeoutMs = 20000) {
        return QTest::qWaitFor(
                   [&] {
                       return m_output.contains(text) || m_cli->state() == QProcess::NotRunning;
                   },
                   timeoutMs) &&
               m_output.contains(text);
    }

    // SIGINT asks the program to end its share. The result is its exit code on a normal exit, -1
    // if it is still running after 20 s, and -2 if it ended abnormally.
    int stop() {
        ::kill(pid_t(m_cli->processId()), SIGINT);
        if (!QTest::qWaitFor([this] { return m_cli->state() == QProcess::NotRunning; }, 20000))
            return -1;
        return m_cli->exitStatus() == QProcess::NormalExit ? m_cli->exitCode() : -2;
    }

    // Sends the access request but leaves its answer unread, so the caller can answer the prompt
    // first and then call readResponse. A distinct from address is how the cases present another
    // receiver. Returns null when the connection fails.
    std::unique_ptr<RawHttpClient> askForAccess(const QByteArray& name,
                                                const QHostAddress& from = {}) {
        auto client = std::make_unique<RawHttpClient>();
        if (!client->connectTo(kAddress, m_port, 5000, from))
            return nullptr;
        client->get("/get-code", host(),
                    {"receiver-name: " + name, "os: windows", "avatar: [1, 2]"});
        return client;
    }

    QByteArray host() const { return "127.0.0.9:" + QByteArray::number(m_port); }

    // One request on a fresh connection. Failures come back as readable placeholder bodies, so a
    // QCOMPARE shows what went wrong instead of an empty value.
    QByteArray get(const QByteArray& target, const QList<QByteArray>& headers = {}) {
        RawHttpClient client;
        if (!client.connectTo(kAddress, m_port))
            return "(no connection)";
        client.get(target, host(), headers);
        const auto answer = client.readResponse();
        return answer ? answer->body : "(no answer)";
    }

    // The defaults, exit code -1 and empty streams, are what a run that does not finish within 20
    // s reports.
    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    // Runs the program to its end with its own home, standard output and error apart.
    Run runApart(const QStringList& arguments, const QString& homePath = {}) {
        // Used only when homePath is empty, and removed when runApart returns; passing homePath
        // lets several runs share stored profile values.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString where = homePath.isEmpty() ? home.path() : homePath;
        QDir(where).mkpath(QStringLiteral("Documents"));
        env.insert("HOME", where);
        env.insert("XDG_CONFIG_HOME", where + "/.config");
        env.insert("XDG_DATA_HOME", where + "/.local/share");
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(DRAVNEL_CLI_PATH), arguments);
        // The program sees end of input at once, so nothing it does can wait on standard input.
        process.closeWriteChannel();
        // On a timeout the defaults of Run are returned.
        if (!process.waitForFinished(20000))
            return {};
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    // The access code of an accepted answer.
    static QByteArray codeOf(const QByteArray& body) { return body.mid(8, 7); }

    // A progress report as receiver 12 would send it. completed sends file 0 with isCompleted
    // true; otherwise it reports file 1 under way. Callers ignore the answer.
    QByteArray report(const QByteArray& name, bool completed) {
        return get("/receiver-data", {"receiverID: 12", "os: windows", "hostName: " + name,
                                      "currentFile: " + QByteArray(completed ? "0" : "1"),
                                      "isCompleted: " + QByteArray(completed ? "true" : "false")});
    }

private Q_SLOTS:
    // A child still alive after a failed case is killed here, so it cannot hold the port or print
    // into the next case.
    void cleanup() {
        if (m_cli && m_cli->state() != QProcess::NotRunning) {
            m_cli->kill();
            m_cli->waitForFinished();
        }
        m_cli.reset();
    }

    // The full path of a file share: the announcement, an access request, the prompt answered with
    // y, the file fetched under the code, and progress lines that follow the receiver's reports.
    void sendsFilesToAnApprovedReceiver() {
        QTemporaryDir files;
        const QString shared = files.filePath("notes.txt");
        {
            QFile file(shared);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("some notes");
        }
        start({"send", shared});
        QVERIFY2(waitForOutput("Waiting for receivers"), m_output.constData());
        QVERIFY(m_output.contains("Your file is ready to be shared"));
        // The printed address of the server information route uses the first address and the
        // probed port.
        QVERIFY(m_output.contains("http://127.0.0.9:" + QByteArray::number(m_port) +
                                  "/dravnel-server"));

        auto receiver = askForAccess("Bob");
        QVERIFY(receiver);
        QVERIFY(waitForOutput(
            "Bob (windows) is requesting for files. Would you like to share with them ? [y/N] "));
        // The answer goes in as a typed line, newline included, as a user at the prompt would type
        // it.
        m_cli->write("y\n");
        const auto answer = receiver->readResponse();
        QVERIFY(answer);
        QVERIFY2(answer->body.contains("\"accepted\":true"), answer->body.constData());
        // The body starts with the eight characters {"code": so mid(8, 7) takes the seven digits
        // of the code that follow.
        const QByteArray code = answer->body.mid(8, 7);

        // The path list needs no code and holds the full local path of the shared file.
        QCOMPARE(get("/getpaths"), "{\"paths\":[\"" + shared.toUtf8() + "\"],\"isApk\":false}");
        get("/receiver-data", {"receiverID: 12", "os: windows", "hostName: Bob", "currentFile: 1",
                               "isCompleted: false"});
        // A download is the code followed by the file's index, 0 here for the only file.
        QCOMPARE(get("/" + code + "/0"), QByteArray("some notes"));
        // This line follows the report sent just before with currentFile 1, which names the first
        // file.
        QVERIFY(waitForOutput("Bob (windows): Sending 'notes.txt' (1 out of 1 files)"));
        get("/receiver-data", {"receiverID: 12", "os: windows", "hostName: Bob", "currentFile: 0",
                               "isCompleted: true"});
        // The report with isCompleted true turns the receiver's line into its completion message.
        QVERIFY(waitForOutput("Bob (windows): All files sent"));

        // An interrupt ends a running share normally with status 0.
        QCOMPARE(stop(), 0);
        QVERIFY(m_output.contains("Sharing stopped."));
    }

    // Two receivers ask at once: the program shows one question at a time and moves to the next
    // after the first is answered; once input ends, the remaining and later requests are refused
    // without a yes.
    void promptsOneAtATimeAndEndOfInputDenies() {
        QTemporaryDir files;
        const QString shared = files.filePath("a.bin");
        {
            QFile file(shared);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("a");
        }
        start({"send", shared});
        QVERIFY2(waitForOutput("Waiting for receivers"), m_output.constData());
        auto first = askForAccess("Bob");
        QVERIFY(waitForOutput("Bob (windows) is requesting"));
        // Another receiver, so another address.
        auto second = askForAccess("Eve\xe2\x80\xae"
                                   "evil",
                                   QHostAddress(QStringLiteral("127.0.0.4")));
        // An answer on a later connection: the program has read the request before it.
        QVERIFY(get("/dravnel-server").contains("\"host\""));
        QVERIFY(!m_output.contains("Eve")); // one question at a time
        // Denying the first request prints a denial line, and only then does the queued request
        // get its question.
        m_cli->write("n\n");
        // A refusal carries code -1 and accepted false.
        QCOMPARE(first->readResponse()->body, QByteArray("{\"code\":-1,\"accepted\":false}"));
        // A direction override from the network is not passed to the terminal.
        QVERIFY(waitForOutput("Eve?evil (windows) is requesting"));
        // The second question appears after the first denial, not next to it.
        QVERIFY(m_output.indexOf("Eve") > m_output.indexOf("Denied Bob (windows)"));
        // End of input counts as a no for the question now on screen.
        m_cli->closeWriteChannel();
        QCOMPARE(second->readResponse()->body, QByteArray("{\"code\":-1,\"accepted\":false}"));
        // A request that arrives after input ended is refused too.
        auto third = askForAccess("Ann");
        // The third refusal shows that a closed input keeps refusing rather than leaving later
        // requests unanswered.
        QCOMPARE(third->readResponse()->body, QByteArray("{\"code\":-1,\"accepted\":false}"));
        QCOMPARE(stop(), 0);
    }

    // A text share: the full word yes is accepted as approval, and the accepted answer names the
    // raw_text type.
    void sendsAText() {
        start({"send", "--text", "hello from the terminal"});
        QVERIFY2(waitForOutput("Your text is ready to be shared"), m_output.constData());
        auto receiver = askForAccess("Bob");
        QVERIFY(waitForOutput("[y/N] "));
        m_cli->write("yes\n");
        const QByteArray body = receiver->readResponse()->body;
        QVERIFY2(body.endsWith(",\"accepted\":true,\"type\":\"raw_text\"}"), body.constData());
        const QByteArray code = body.mid(8, 7);
        // The text is fetched under the code and returned as JSON with a raw_text field.
        QCOMPARE(get("/" + code + "/text"),
                 QByteArray("{\"raw_text\":\"hello from the terminal\"}"));
        QCOMPARE(stop(), 0);
    }

    // With no usable address the program gives up by itself and exits with status 1, before any
    // receiver appears.
    void withoutALocalAddress() {
        start({"send", "--text", "x"}, ",");
        // No stop is needed; the program ends on its own.
        QVERIFY(m_cli->waitForFinished(20000));
        QCOMPARE(m_cli->exitCode(), 1);
        QVERIFY2(m_output.contains("Please connect to wifi or turn on your mobile hotspot"),
                 m_output.constData());
    }

    // Each row's expected fragment shows which help page was printed, or the version line.
    void helpAndVersionGoToStandardOutput_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("--help") << QStringList{"--help"}
                                << QByteArray("Usage: dravnel-cli COMMAND [OPTIONS] [ARGUMENTS]");
        QTest::newRow("help") << QStringList{"help"} << QByteArray("  profile ");
        QTest::newRow("-h") << QStringList{"-h"} << QByteArray("  receive ");
        QTest::newRow("help send")
            << QStringList{"help", "send"} << QByteArray("Usage: dravnel-cli send [OPTIONS] FILE");
        QTest::newRow("send --help") << QStringList{"send", "--help"} << QByteArray("  --once ");
        // A help switch wins even after a file that does not exist: help is printed and the status
        // is 0.
        QTest::newRow("send -h after a file")
            << QStringList{"send", "/no/such/file", "-h"} << QByteArray("  --yes ");
        QTest::newRow("scan --help")
            << QStringList{"scan", "--help"} << QByteArray("Usage: dravnel-cli scan [OPTIONS]\n");
        QTest::newRow("receive --help")
            << QStringList{"receive", "--help"} << QByteArray("  3  access denied by the sender");
        QTest::newRow("profile --help")
            << QStringList{"profile", "--help"} << QByteArray("  --avatar 1-4 ");
        QTest::newRow("exit statuses") << QStringList{"help", "receive"}
                                       << QByteArray("Exit status:\n  0  everything arrived");
        QTest::newRow("--version") << QStringList{"--version"} << QByteArray("dravnel-cli 1.");
    }

    // Help and version exit with 0, print everything to standard output and nothing to standard
    // error.
    void helpAndVersionGoToStandardOutput() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        const Run result = runApart(arguments);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(expected), result.out.constData());
        QVERIFY2(result.err.isEmpty(), result.err.constData());
        // The command's name, never the path of the program.
        QVERIFY(!result.out.contains(QByteArray(DRAVNEL_CLI_PATH)));
    }

    // With --yes each request is approved without a question, so input can be closed before any
    // request arrives.
    void approvesEveryoneWithYes() {
        start({"send", "--yes", "--text", "for everyone"});
        m_cli->closeWriteChannel(); // nothing to read: approvals must not need input
        QVERIFY2(waitForOutput("Waiting for receivers"), m_output.constData());
        // Two source addresses make two receivers; each approval line names the address it came
        // from.
        for (const char* from : {"127.0.0.4", "127.0.0.5"}) {
            auto receiver =
                askForAccess("Bob\xe2\x80\xaeX", QHostAddress(QString::fromLatin1(from)));
            QVERIFY(receiver);
            const auto answer = receiver->readResponse();
            QVERIFY(answer);
            QVERIFY2(answer->body.contains("\"accepted\":true"), answer->body.constData());
            // The direction override in the name comes out as '?' in the approval line.
            QVERIFY2(waitForOutput("Approved Bob?X (windows) at " + QByteArray(from)),
                     m_output.constData());
        }
        // No question was ever shown.
        QVERIFY(!m_output.contains("[y/N]"));
        // The override's bytes never reach the terminal.
        QVERIFY(!m_output.contains("\xe2\x80\xae"));
        QCOMPARE(stop(), 0);
    }

    // With --once the share ends when its approved receiver reports completion, but not when
    // someone else does.
    void onceStopsWhenTheApprovedReceiverHasFinished() {
        start({"send", "--yes", "--once", "--text", "just once"});
        QVERIFY2(waitForOutput("Waiting for receivers"), m_output.constData());
        auto receiver = askForAccess("Bob");
        // --yes answers at once, so the access answer can be read without touching the prompt.
        const QByteArray body = receiver->readResponse()->body;
        QCOMPARE(get("/" + codeOf(body) + "/text"), QByteArray("{\"raw_text\":\"just once\"}"));
        // Another receiver's completion does not end the share.
        report("Eve", true);
        // A text share reports completion with its own wording.
        QVERIFY(waitForOutput("Eve (windows): Text is received"));
        // Another receiver's completion leaves the program running and its server still answering.
        QCOMPARE(m_cli->state(), QProcess::Running);
        QVERIFY(get("/dravnel-server").contains("\"host\""));
        // The same report under the approved receiver's name ends the run by itself, with no
        // interrupt.
        report("Bob", true);
        // The exit is normal, with status 0, followed by the closing message checked below.
        QVERIFY(m_cli->waitForFinished(20000));
        QCOMPARE(m_cli->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_cli->exitCode(), 0);
        QVERIFY2(m_output.contains("Bob (windows): Text is received"), m_output.constData());
        QVERIFY(m_output.contains("sharing stopped"));
    }

    // With --once the share also ends when the approved receiver goes away and does not return.
    void onceStopsWhenTheApprovedReceiverHasLeft() {
        start({"send", "--yes", "--once", "--text", "left behind"});
        QVERIFY2(waitForOutput("Waiting for receivers"), m_output.constData());
        {
            auto receiver = askForAccess("Bob", QHostAddress(QStringLiteral("127.0.0.6")));
            QVERIFY(receiver->readResponse());
        } // its connection closes and it never comes back
        // Other addresses' connections do not keep the share alive for it.
        RawHttpClient other;
        // A connection from another address stays open, and the program still ends within 30 s.
        QVERIFY(other.connectTo(kAddress, m_port));
        QVERIFY(m_cli->waitForFinished(30000));
        QCOMPARE(m_cli->exitCode(), 0);
        QVERIFY2(m_output.contains("The receiver has left; sharing stopped."),
                 m_output.constData());
    }

    // With "-" as the text, the program reads the text from standard input until the input ends;
    // --yes is required for that, as a badArguments row checks.
    void readsTheTextFromStandardInput() {
        // The text holds quotes, two newlines and a run of non-ASCII bytes, to check its escaping
        // in the JSON answer.
        const QByteArray text = "two lines, \xc3\xa9 and \"quotes\"\nsecond line\n";
        start({"send", "--yes", "--text", "-"});
        m_cli->write(text);
        m_cli->closeWriteChannel();
        QVERIFY2(waitForOutput("Your text is ready to be shared"), m_output.constData());
        auto receiver = askForAccess("Bob");
        const QByteArray code = codeOf(receiver->readResponse()->body);
        // Quotes and newlines come back escaped, while the non-ASCII bytes pass through unchanged.
        QCOMPARE(get("/" + code + "/text"),
                 QByteArray("{\"raw_text\":\"two lines, \xc3\xa9 and \\\"quotes\\\"\\nsecond "
                            "line\\n\"}"));
        QCOMPARE(stop(), 0);
    }

    // One home serves every run, so values stored by one run are seen by the next.
    void profileShowsAndChangesTheStoredValues() {
        QTemporaryDir home;
        // A fresh home shows the default profile: a name ending in " user" and avatar 1.
        Run shown = runApart({"profile"}, home.path());
        QCOMPARE(shown.exitCode, 0);
        QVERIFY2(shown.out.contains("Name:   ") && shown.out.contains(" user\n"),
                 shown.out.constData());
        QVERIFY(shown.out.contains("Avatar: 1 (assets/avatars/1.png)"));

        // The name is trimmed of surrounding spaces and the tab before it is stored and printed.
        const Run changed =
            runApart({"profile", "--name", "  Ann Example \t", "--avatar", "3"}, home.path());
        QCOMPARE(changed.exitCode, 0);
        QCOMPARE(changed.out,
                 QByteArray("Name:   Ann Example\nAvatar: 3 (assets/avatars/3.png)\n"));
        // Kept in the store: a later run shows it, and a refused name changes nothing.
        QCOMPARE(runApart({"profile", "--name", " "}, home.path()).exitCode, 2);
        shown = runApart({"profile"}, home.path());
        QCOMPARE(shown.out, changed.out);
        // The --avatar=2 form works as well, and the stored name stays.
        const Run avatarOnly = runApart({"profile", "--avatar=2"}, home.path());
        QCOMPARE(avatarOnly.out,
                 QByteArray("Name:   Ann Example\nAvatar: 2 (assets/avatars/2.png)\n"));
    }

    // Usage mistakes exit with 2; a path that cannot be shared exits with 1.
    void badArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("nothing") << QStringList{"send"} << 2 << QByteArray("Nothing to send.");
        QTest::newRow("missing file") << QStringList{"send", "/no/such/file"} << 1
                                      << QByteArray("Not a readable file: /no/such/file");
        // A folder is shared with its files; a device is neither.
        QTest::newRow("device") << QStringList{"send", "/dev/null"} << 1
                                << QByteArray("Not a readable file: /dev/null");
        // --text as the last argument has no value to take.
        QTest::newRow("text without text")
            << QStringList{"send", "--text"} << 2 << QByteArray("--text needs a value: TEXT");
        QTest::newRow("text and files") << QStringList{"send", "--text", "a", "b"} << 2
                                        << QByteArray("--text takes exactly one text.");
        // Reading the text from standard input is refused unless --yes is also given.
        QTest::newRow("text from input without --yes")
            << QStringList{"send", "--text", "-"} << 2 << QByteArray("add --yes");
        QTest::newRow("switch with a value")
            << QStringList{"send", "--yes=no", "x"} << 2 << QByteArray("--yes takes no value.");
        QTest::newRow("unknown help topic")
            << QStringList{"help", "shout"} << 2 << QByteArray("Unknown command: shout");
        QTest::newRow("profile avatar out of range")
            << QStringList{"profile", "--avatar", "5"} << 2
            << QByteArray("--avatar takes a number from 1 to 4.");
        QTest::newRow("profile blank name")
            << QStringList{"profile", "--name", "   "} << 2 << QByteArray("The name is empty.");
        QTest::newRow("profile name with a direction override")
            << QStringList{"profile", "--name", QStringLiteral("a\u202eb")} << 2
            << QByteArray("The name holds control characters.");
        // 65 characters is one more than the limit of 64.
        QTest::newRow("profile long name")
            << QStringList{"profile", "--name", QString(65, QLatin1Char('n'))} << 2
            << QByteArray("longer than 64 characters");
        QTest::newRow("unknown option")
            << QStringList{"send", "--fast", "x"} << 2 << QByteArray("Unknown option: --fast");
        // The usage line names the command, never the program's path.
        QTest::newRow("unknown option, usage by name")
            << QStringList{"scan", "--fast"} << 2
            << QByteArray("Usage: dravnel-cli scan [OPTIONS]");
        QTest::newRow("unknown command")
            << QStringList{"shout"} << 2 << QByteArray("Unknown command: shout");
    }

    // The output is merged, so error messages are found in m_output; each of these runs ends by
    // itself.
    void badArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        start(arguments);
        QVERIFY(m_cli->waitForFinished(20000));
        QCOMPARE(m_cli->exitCode(), exitCode);
        QVERIFY2(m_output.contains(message), m_output.constData());
    }
};

// A core application without a GUI still gives the event loop that QProcess signals and
// QTest::qWaitFor need.
QTEST_GUILESS_MAIN(TestCliSend)
#include "test_cli_send.moc"
