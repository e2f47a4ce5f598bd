// dravnel-cli send: shares files or a text exactly as the desktop program does (same start-up,
// store, history and server), asking on the terminal for each receiver.

#include "app_data/app_data.h"
#include "command_line.h"
#include "commands.h"
#include "controllers/receiver_data_controller.h"
#include "engine/transfer_engine.h"
#include "methods/network.h"
#include "services/files/file_picker.h"
#include "services/send/sender_service.h"
#include "startup/startup.h"
#include "store/box.h"
#include "terminal.h"
#include "terminal_approval_prompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTextStream>
#include <QTimer>
#include <optional>

namespace dravnel::cli {

namespace {

// The files named on the command line stand in for the file dialog.
class ArgumentPicker : public FilePicker {
public:
    // Implements send. runSend checks the network options and what to share, runs the shared
    // start-up, then goes through the desktop share path using a TransferEngine. Its hooks carry
    // an ArgumentPicker, which supplies the command-line paths in place of a file dialog, and a
    // terminal approval prompt. SenderService signals are printed as they arrive: notices and
    // history failures on standard error, receiver reports on standard output. Sharing runs until
    // Ctrl-C, or with --once until OnceWatcher sees the first approved receiver finish or go
    // absent. Both ways close the server and exit with exitStatus, which a history failure sets to
    // 1.
    explicit ArgumentPicker(QStringList paths)
        : m_paths(std::move(paths)) {}
    // Calls done synchronously; runSend relies on this when it checks the outcome right after
    // share().
    void pickFiles(std::function<void(QStringList)> done) override { done(m_paths); }

private:
    QStringList m_paths;
};

// What the desktop program's Share page shows of a share that started, as lines on the
// terminal.
void printShareStarted(QTextStream& out, const SenderService& sender, bool isRawText) {
    const SenderModel self = sender.getServerInfo();
    const std::optional<QString> username = app_data::username();
    if (isRawText)
        out << "Your text is ready to be shared\n";
    else if (sender.hasMultipleFiles())
        out << "Your files are ready to be shared\n";
    else
        out << "Your file is ready to be shared\n";
    out << "Receiver can discover you as,\n"
        << "  IP      : " << self.ip.value_or(QString()) << ':' << self.port.value_or(0) << '\n'
        << "  User    : " << terminalSafe(username.value_or(QString())) << '\n'
        << "  OS      : " << self.os << '\n'
        << "  Version : " << terminalSafe(self.version) << '\n';
    // The first server address is the one shown above; only the remaining ones are listed here.
    const QStringList others = sender.serverAddresses().mid(1);
    if (!others.isEmpty())
        out << "Also sharing on: " << others.join(QStringLiteral(", ")) << '\n';
    out << "Server information: " << sender.skarvelURL() << '\n'
        << "Waiting for receivers; press Ctrl-C to stop sharing.\n"
        << Qt::flush;
}

// statusText receives a copy whose file name has passed through terminalSafe, so the wording comes
// from the desktop controller while the receiver-supplied fields are sanitised.
void printReport(QTextStream& out, const ReceiverReport& report, int filesReceived,
                 bool isRawText) {
    ReceiverReport shown = report;
    shown.currentFileName = terminalSafe(report.currentFileName);
    out << terminalSafe(report.hostName) << " (" << terminalSafe(report.os)
        << "): " << ReceiverDataController::statusText(shown, filesReceived, isRawText) << '\n'
        << Qt::flush;
}

// Prints the message and the command's usage line, then returns 2.
int usageError(QTextStream& err, const QString& message) {
    err << message << '\n' << usageLine(kSendCommand) << '\n';
    return kExitUsage;
}

// The text to share: the argument, or all of standard input for "-".
std::optional<QString> textToShare(const QString& argument) {
    if (argument != QLatin1String("-"))
        return argument;
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(input.readAll());
}

// The share ends for good once it has run its course for the first approved receiver ("--once"):
// its completion report has come, or it has left (no connection from its address for a while).
class OnceWatcher : public QObject {
public:
    // Only the first approval is kept; later ones return early, and the absence timer starts with
    // that first one. exitStatus is held by reference, so a history failure after construction
    // still decides the exit code.
    OnceWatcher(TerminalApprovalPrompt& prompt, SenderService& sender, QTextStream& out,
                const int& exitStatus)
        : m_sender(sender)
        , m_out(out)
        , m_exitStatus(exitStatus) {
        connect(&prompt, &TerminalApprovalPrompt::approved, this,
                [this](const QString& name, const QString& address) {
                    if (m_receiver)
                        return;
                    m_receiver = name;
                    m_address = address;
                    m_absence.start(kAbsenceCheckMs);
                });
        connect(&sender, &SenderService::reportReceived, this,
                [this](const QString&, const ReceiverReport& report) {
                    if (report.isCompleted && report.hostName == m_receiver)
                        finish(QStringLiteral("The receiver has finished; sharing stopped."));
                });
        connect(&m_absence, &QTimer::timeout, this, [this] {
            // Each 500 ms tick with no connection from the receiver's address adds one, and any
            // connection resets the count to zero. After 20 empty ticks in a row (20 × 500 = 10000
            // ms) the receiver counts as gone.
            m_absentChecks = m_sender.connectionCount(m_address) > 0 ? 0 : m_absentChecks + 1;
            if (m_absentChecks * kAbsenceCheckMs >= kLeftAfterMs)
                finish(QStringLiteral("The receiver has left; sharing stopped."));
        });
    }

private:
    // m_finishing makes finish act once, even if completion and absence both fire. Stopping the
    // timer prevents further absence checks.
    void finish(const QString& message) {
        if (m_finishing)
            return;
        m_finishing = true;
        m_absence.stop();
        // The report is answered once this call returns; the answer leaves on the next turns of
        // the event loop, so stop a little later.
        QTimer::singleShot(kOnceGraceMs, this, [this, message] {
            m_sender.closeServer();
            m_out << message << '\n' << Qt::flush;
            QCoreApplication::exit(m_exitStatus);
        });
    }

    static constexpr int kOnceGraceMs = 200;
    static constexpr int kAbsenceCheckMs = 500;
    // A receiver between two requests reconnects at once; one with no connection this long
    // has gone.
    static constexpr int kLeftAfterMs = 10000;
    SenderService& m_sender;
    QTextStream& m_out;
    const int& m_exitStatus;
    std::optional<QString> m_receiver; // the first approved receiver's name
    QString m_address;
    QTimer m_absence;
    int m_absentChecks = 0;
    bool m_finishing = false;
};

// The network options: the address to share on and another port than the usual one.
struct NetworkOptions {
    std::optional<QString> address;
    std::optional<quint16> port;
};

// --address must parse, be IPv4 and pass methods::isPrivateIPv4, and it is normalised through
// toString. --port accepts 1 to 65535, so "0" or "70000" gives the error. An option that is not
// set leaves its optional empty.
Result<NetworkOptions> networkOptions(const Arguments& arguments) {
    NetworkOptions options;
    if (arguments.isSet("address")) {
        const QString value = arguments.value("address");
        const QHostAddress address(value);
        if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol ||
            !methods::isPrivateIPv4(address))
            return Error{QStringLiteral("--address takes one of this computer's private IPv4 "
                                        "addresses, not \"") +
                         terminalSafe(value) + QStringLiteral("\".")};
        options.address = address.toString();
    }
    if (arguments.isSet("port")) {
        bool ok = false;
        const uint port = arguments.value("port").toUInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return Error{QStringLiteral("--port takes a number from 1 to 65535.")};
        options.port = quint16(port);
    }
    return options;
}

int runSend(const Arguments& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);

    const Result<NetworkOptions> network = networkOptions(arguments);
    if (!network)
        return usageError(err, network.error());

    const bool isRawText = arguments.isSet("text");
    const bool approveEveryone = arguments.isSet("yes");
    QString text;
    QStringList files;
    if (isRawText) {
        if (!arguments.positional.isEmpty())
            return usageError(err, QStringLiteral("--text takes exactly one text."));
        if (arguments.value("text") == QLatin1String("-") && !approveEveryone)
            return usageError(err, QStringLiteral("--text - reads the text from standard input, "
                                                  "which then cannot answer the approvals; add "
                                                  "--yes."));
        const std::optional<QString> read = textToShare(arguments.value("text"));
        if (!read) {
            err << "Could not read the text from standard input.\n";
            return kExitFailed;
        }
        text = *read;
    } else {
        if (arguments.positional.isEmpty())
            return usageError(err, QStringLiteral("Nothing to send."));
        // Paths are checked in order, and the first one that is missing or unreadable fails the
        // command with 1. The rest are stored as absolute paths.
        for (const QString& argument : arguments.positional) {
            const QFileInfo info(argument);
            // A folder shares its files, with their places in it.
            if ((!info.isFile() && !info.isDir()) || !info.isReadable()) {
                err << "Not a readable file: " << argument << '\n';
                return kExitFailed;
            }
            files.append(info.absoluteFilePath());
        }
    }

    const Result<startup::Started> started = startup::run();
    if (!started) {
        err << started.error() << '\n';
        return kExitFailed;
    }

    ArgumentPicker picker(files);
    TerminalApprovalPrompt prompt(out, approveEveryone
                                           ? TerminalApprovalPrompt::Answering::Everyone
                                           : TerminalApprovalPrompt::Answering::FromInput);
    ServiceHooks hooks;
    hooks.approvalPrompt = &prompt;
    hooks.filePicker = &picker;
    hooks.chosenAddress = network->address;
    hooks.port = network->port;
#ifdef DRAVNEL_DEV_TOOLS
    hooks.applyTestEnvironment();
#endif
    TransferEngine engine(hooks);
    SenderService& sender = engine.sender();
    QObject::connect(&sender, &SenderService::notice, &prompt, [&err](const QString& message) {
        err << message << '\n' << Qt::flush;
    });

    QObject::connect(
        &sender, &SenderService::reportReceived, &prompt,
        [&out, isRawText](const QString&, const ReceiverReport& report, int filesReceived) {
            printReport(out, report, filesReceived, isRawText);
        });
    // What the program ends with when sharing stops: a failure once the history could not be
    // written.
    int exitStatus = kExitOk;
    QObject::connect(&sender, &SenderService::historyWriteFailed, &prompt,
                     [&err, &exitStatus](const QString& reason) {
                         err << "Could not record the files in the sent history: " << reason << '\n'
                             << Qt::flush;
                         exitStatus = kExitFailed;
                     });
    // Created only with --once. It refers to prompt, sender, out and exitStatus, which are all
    // locals that outlive exec().
    std::optional<OnceWatcher> once;
    if (arguments.isSet("once"))
        once.emplace(prompt, sender, out, exitStatus);
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &stop, [&out, &sender, &exitStatus] {
        sender.closeServer();
        out << "\nSharing stopped.\n" << Qt::flush;
        QCoreApplication::exit(exitStatus);
    });

    // The text is handed to the service before share() starts.
    if (isRawText)
        sender.setSharedText(text);
    // outcome stays empty if the callback did not run; that case returns 1 with no message.
    std::optional<ShareError> outcome;
    sender.share({}, isRawText, [&outcome](const ShareError& error) { outcome = error; });
    // The picker answers at once, so the share has started or failed by now.
    if (!outcome)
        return kExitFailed;
    if (outcome->hasErr) {
        err << outcome->errMsg.value_or(QString()) << '\n' << Qt::flush;
        return kExitFailed;
    }
    printShareStarted(out, sender, isRawText);
    // The address is remembered only when the server actually runs on the requested one.
    if (network->address && sender.serverAddress() == *network->address) {
        // Remembered as the choice of Settings, for the next share too.
        if (const Result<> stored = app_data::setShareAddress(*network->address); !stored)
            err << "Could not store the address: " << stored.error() << '\n' << Qt::flush;
    }
    return QCoreApplication::exec();
}

} // namespace

// The exit-status table lists the codes runSend returns: 0 from either stop path, 1 for failures,
// 2 from usageError.
const Command kSendCommand = {
    "send",
    "FILE... | --text TEXT",
    "Share files or a text until stopped.",
    "Shares the files, or the text, with the receivers on the local networks that ask for it,\n"
    "until Ctrl-C (or, with --once, until the first approved receiver has finished or left).\n"
    "Each receiver is approved at the prompt: \"y\" or \"yes\" on standard input approves,\n"
    "anything else or the end of input denies; --yes approves everyone without asking.",
    {
        {"text", "TEXT", "Share this text instead of files; \"-\" reads it from standard input."},
        {"yes", nullptr, "Approve every receiver without asking, printing who was approved."},
        {"once", nullptr, "Stop sharing when the first approved receiver has finished or left."},
        {"address", "ADDRESS",
         "Share on this one of the computer's private addresses (remembered, as in Settings)."},
        {"port", "N", "Serve on port N instead of 4040 (when 4040 is taken)."},
    },
    "0  sharing stopped (Ctrl-C, or --once and the receiver finished or left)\n"
    "1  could not share (unreadable file, no local network, data store in use, ...), or the\n"
    "   sent history could not be written\n"
    "2  wrong arguments",
    &runSend,
};

} // namespace dravnel::cli
