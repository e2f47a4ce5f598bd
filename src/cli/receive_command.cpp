// dravnel-cli receive: finds a sender, asks it for access and receives its files or text.
#include "commands.h"
#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "engine/transfer_engine.h"
#include "json_lines.h"
#include "json_progress.h"
#include "methods/network.h"
#include "receive_browser.h"
#include "receiver_output.h"
#include "services/files/file_methods.h"
#include "services/http/peer_network.h"
#include "services/receive/typed_address.h"
#include "startup/startup.h"
#include "terminal.h"
#include "transfer_progress_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace dravnel::cli {

namespace {

// Implements receive. runReceive checks the option combinations and the --output folder, runs the
// shared start-up, then hands over to browser mode or builds a ReceiveSession. The session drives
// one receive on the event loop as a chain of callbacks: a direct connect or a scan, choosing a
// sender, asking for access, then receiving a text or the files. Each path ends in end(), which
// prints the reason, writes the JSON "done" line and leaves the loop with the status. It waits at
// most kReportGraceMs (3000 ms) for outstanding progress reports, so the sender can get the last
// one.
constexpr int kReportGraceMs = 3000;

// Local names for the shared exit statuses, matching the table in kReceiveCommand (0, 1, 2, 3,
// 130).
constexpr int kReceived = kExitOk;
constexpr int kFailed = kExitFailed;
constexpr int kUsage = kExitUsage;
constexpr int kDenied = kExitDenied;
constexpr int kInterrupted = kExitInterrupted;

// What a run of "receive" was asked for.
struct ReceiveOptions {
    // --from value: matched against a sender's address exactly or its host name ignoring case (see
    // matches).
    QString from;
    QString address;  // asked directly, without a scan
    QString textName; // null: the text is not saved
    bool json = false;
};

// Builds one line for the chooser and the access message: host, address, OS and what is shared,
// two spaces apart. Every field comes from the sender, so each passes through terminalSafe. A
// sender without a file count shows "0 file(s)".
QString describe(const SenderModel& sender) {
    const QString what = sender.isRawText() ? QStringLiteral("Raw text")
                                            : QString::number(sender.filesCount.value_or(0)) +
                                                  QStringLiteral(" file(s)");
    const QString gap = QStringLiteral("  ");
    return terminalSafe(sender.host) + gap + terminalSafe(sender.ip.value_or(QString())) + gap +
           terminalSafe(sender.os) + gap + what;
}

// A received text as it may be printed: escaped for a terminal, as received for a pipe or file.
QString printable(const QString& text) {
    return stdoutIsTerminal() ? escapeControls(text) : text;
}

// choose calls this only with a non-empty --from value. A sender without an address yields a null
// string there, so it can match by host name only.
bool matches(const SenderModel& sender, const QString& wanted) {
    return sender.ip.value_or(QString()) == wanted ||
           sender.host.compare(wanted, Qt::CaseInsensitive) == 0;
}

// One run of "receive", step by step on the event loop.
class ReceiveSession : public QObject {
public:
    // m_receiver is bound to m_engine.receiver(), and members are initialised in declaration
    // order, so m_engine must stay declared before m_receiver. The history handler only prints and
    // sets a flag; finishFiles turns that flag into status 1 once all files have arrived.
    ReceiveSession(ReceiveOptions options, const ServiceHooks& hooks)
        : m_options(std::move(options))
        , m_engine(hooks)
        , m_receiver(m_engine.receiver()) {
        connect(&m_interrupts, &StopSignals::stopRequested, this, &ReceiveSession::interrupt);
        connect(
            &m_receiver, &ReceiverService::historyWriteFailed, this, [this](const QString& reason) {
                if (m_view)
                    m_view->finishLine();
                printError(QStringLiteral("Could not record the file in the history: ") + reason);
                m_historyFailed = true;
            });
    }

    // Starts the first step and runs the event loop. The returned value is the code that end()
    // passes to QCoreApplication::exit, or 130 from a second Ctrl-C.
    int run() {
        if (!m_options.address.isEmpty()) {
            // Straight to the host the user named: no scan, any host number.
            printError(QStringLiteral("Asking ") + m_options.address +
                       QStringLiteral(" for its server information ..."));
            m_receiver.connectTo(m_options.address, [this](const Result<SenderModel>& sender) {
                if (!sender) {
                    end(kFailed, sender.error());
                    return;
                }
                askForAccess(*sender);
            });
            return QCoreApplication::exec();
        }
        printError(QStringLiteral("Scanning for senders ..."));
        m_receiver.scan([this](QList<SenderModel> senders) { choose(std::move(senders)); }, this);
        return QCoreApplication::exec();
    }

private:
    // end can be reached twice, for example by Ctrl-C while it waits for pending reports, so
    // m_ended keeps the message and the JSON line from repeating. Only a repeated interruption
    // leaves at once, and then with 130 rather than the first code. Example: a transfer fails with
    // 1, reports are pending, the user presses Ctrl-C, and the process exits with 130 immediately.
    void end(int code, const QString& message = {}) {
        if (m_view)
            m_view->finishLine();
        if (m_ended) {
            // Already ending and waiting for the last report: a second Ctrl-C stops the wait.
            if (code == kInterrupted)
                QCoreApplication::exit(code);
            return;
        }
        m_ended = true;
        // Reasons may quote what the sender sent.
        if (!message.isEmpty())
            printError(terminalSafe(message));
        if (m_options.json) {
            printJsonLine({{"event", "done"}, {"exit", code}, {"message", jsonText(message)}});
        }
        // With nothing pending the loop exits now. Otherwise reportsSettled or the 3000 ms timer
        // exits, whichever fires first, and the later one calls exit again with the same code.
        if (m_receiver.pendingReports() == 0) {
            QCoreApplication::exit(code);
            return;
        }
        // Let the last progress report reach the sender, but never wait long for it.
        connect(&m_receiver, &ReceiverService::reportsSettled, this,
                [code] { QCoreApplication::exit(code); });
        QTimer::singleShot(kReportGraceMs, this, [code] { QCoreApplication::exit(code); });
    }

    // The --from filter runs before the count checks, so a single match goes straight to access
    // and several matches still reach the numbered prompt. The prompt reads one line from standard
    // input synchronously. Anything that is not a number from 1 to the list size, including end of
    // input, ends with status 2. Example: three senders and the input " 2 " trims to 2, which asks
    // senders[1].
    void choose(QList<SenderModel> senders) {
        if (!m_options.from.isEmpty()) {
            QList<SenderModel> wanted;
            for (const SenderModel& sender : senders) {
                if (matches(sender, m_options.from))
                    wanted.append(sender);
            }
            if (wanted.isEmpty()) {
                end(kFailed, QStringLiteral("No sender \"") + terminalSafe(m_options.from) +
                                 QStringLiteral("\" found among ") +
                                 QString::number(senders.size()) + QStringLiteral(" sender(s)."));
                return;
            }
            senders = wanted;
        }
        if (senders.isEmpty()) {
            // The scan's diagnostic lines, if any, follow the first line and are printed as one
            // multi-line message.
            const QStringList why = m_receiver.lastScanDiagnostics();
            end(kFailed,
                (QStringList{QStringLiteral("No senders found.")} + why).join(QLatin1Char('\n')));
            return;
        }
        if (senders.size() == 1) {
            askForAccess(senders.first());
            return;
        }
        printError(QStringLiteral("Several senders answered:"));
        for (qsizetype i = 0; i < senders.size(); ++i)
            printError(QStringLiteral("  ") + QString::number(i + 1) + QStringLiteral(") ") +
                       describe(senders[i]));
        std::fprintf(stderr, "Choose a sender [1-%d]: ", int(senders.size()));
        std::fflush(stderr);
        QTextStream input(stdin);
        bool ok = false;
        const int choice = input.readLine().trimmed().toInt(&ok);
        if (!ok || choice < 1 || choice > senders.size()) {
            end(kUsage, QStringLiteral("No sender chosen; name one with --from ADDRESS_OR_NAME."));
            return;
        }
        askForAccess(senders[choice - 1]);
    }

    // m_sender is kept for the later receive calls and for the file count in receiveFiles. The
    // code in the access answer is handed on to receive for the chosen share type. A refusal ends
    // with 3; a failed request ends with 1.
    void askForAccess(const SenderModel& sender) {
        m_sender = sender;
        printError(QStringLiteral("Asking ") + describe(sender) +
                   QStringLiteral(" for access; waiting for the sender to approve ..."));
        m_receiver.isRequestAccepted(sender, [this](const Result<AccessAnswer>& answer) {
            if (!answer) {
                end(kFailed,
                    QStringLiteral("Could not ask the sender for access: ") + answer.error());
                return;
            }
            const AccessAnswer& access = *answer;
            if (!access.accepted) {
                end(kDenied, QStringLiteral("Access denied by the sender"));
                return;
            }
            if (access.type == ShareType::RawText)
                receiveText(access.code);
            else
                receiveFiles(access.code);
        });
    }

    void receiveText(qint64 code) {
        m_receiver.receive(
            m_sender, code, ShareType::RawText, [this](bool ok, const QString& reason) {
                if (!ok) {
                    end(kFailed, QStringLiteral("The text did not arrive: ") + reason);
                    return;
                }
                showText();
            });
    }

    // The text is read from m_rawText, so this must run only after receive reported success. It is
    // printed before any save, so a failed save still leaves the text on the output but ends with
    // 1. A null textName, meaning no --save-text, ends at once with 0.
    void showText() {
        const QString text = m_rawText.rawText();
        if (m_options.json)
            printJsonLine({{"event", "text"}, {"text", jsonText(text)}});
        else
            printOut(printable(text));
        if (m_options.textName.isNull()) {
            end(kReceived);
            return;
        }
        if (const Result<QString> saved = FileMethods::saveTextFile(
                m_engine.hooks().saveDirectory(), text, m_options.textName))
            end(kReceived, QStringLiteral("File is saved as ") + *saved);
        else
            end(kFailed, QStringLiteral("Could not save the text: ") + saved.error());
    }

    // The progress list is sized from the sender's announced count before the names are fetched.
    // The views are created inside the names callback and parented to the session; missing names
    // give an empty list. m_receiving is true only while the files are being received, which is
    // how interrupt knows there is something to cancel.
    void receiveFiles(qint64 code) {
        const int count = int(m_sender.filesCount.value_or(0));
        auto& progress = m_progress;
        progress.generatePercentageList(count);
        FileMethods::getFileNames(
            m_engine.services.network(), m_sender,
            [this, code, &progress](std::optional<QStringList> names) {
                m_view = new TransferProgressView(
                    progress, m_receiver, names.value_or(QStringList()), stderrIsTerminal(), this);
                if (m_options.json)
                    new JsonProgress(progress, m_receiver, names.value_or(QStringList()), this);
                const auto folder = m_engine.hooks().saveDirectory();
                printError(QStringLiteral("Receiving ") +
                           QString::number(progress.files()->size()) +
                           QStringLiteral(" file(s) into ") + folder.value_or(QStringLiteral("?")));
                m_receiving = true;
                m_receiver.receive(m_sender, code, ShareType::File,
                                   [this](bool ok, const QString& reason) {
                                       m_receiving = false;
                                       finishFiles(ok, reason);
                                   });
            });
    }

    // Counts the files marked received. Example: 5 files with 3 received gives "3 of 5 file(s)
    // received." and status 1. All received but a history failure also gives 1. With zero files, 0
    // equals 0, so the result is the success line.
    void finishFiles(bool ok, const QString& reason) {
        if (!ok) {
            end(kFailed, QStringLiteral("The transfer stopped: ") + reason);
            return;
        }
        const auto& files = *m_progress.files();
        int received = 0;
        for (int i = 0; i < files.size(); ++i)
            received += files.at(i).isReceived ? 1 : 0;
        if (received == files.size() && m_historyFailed)
            end(kFailed, QStringLiteral("All %1 file(s) received, but the history could not be "
                                        "written.")
                             .arg(received));
        else if (received == files.size())
            end(kReceived, QStringLiteral("All %1 file(s) received.").arg(received));
        else
            end(kFailed, QString::number(received) + QStringLiteral(" of ") +
                             QString::number(files.size()) + QStringLiteral(" file(s) received."));
    }

    // Works in two passes. The first marks every file not yet received as cancelled, so no queued
    // file starts. The second cancels the token of each file that is currently Downloading. While
    // scanning, asking for access or receiving a text, it only ends with 130.
    void interrupt() {
        if (m_receiving) {
            // No further file may start; the running one is cancelled, which removes its
            // partial file before we leave.
            auto& progress = m_progress;
            auto& files = *progress.files();
            for (int i = 0; i < files.size(); ++i) {
                if (!files.at(i).isReceived)
                    files.setCancelled(i, true);
            }
            for (int i = 0; i < files.size(); ++i) {
                if (files.at(i).fileStatus == FileStatus::Downloading) {
                    if (const CancelTokenPtr token = progress.cancelToken(i))
                        token->cancel();
                }
            }
        }
        end(kInterrupted, QStringLiteral("Interrupted."));
    }

    ReceiveOptions m_options;
    // The same engine as the desktop program's, on this program's one thread: a terminal has no
    // drawing to keep the transfer from. Its state is shown on the terminal as it changes.
    TransferEngine m_engine;
    // References into m_engine, which is a member, so they are valid for the session's whole life.
    PercentageController& m_progress = m_engine.progress;
    RawTextController& m_rawText = m_engine.rawText;
    ReceiverService& m_receiver;
    SenderModel m_sender;
    StopSignals m_interrupts;
    // Stays null until the file names arrive, so end and the history handler check it before
    // finishing the progress line.
    TransferProgressView* m_view = nullptr;
    // Guards the cancel passes in interrupt.
    bool m_receiving = false;
    bool m_historyFailed = false;
    // Set by the first end() call; later calls only allow a Ctrl-C exit.
    bool m_ended = false;
};

// An existing folder this process may write into, or why not.
QString unusableFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("No such folder: ") + folder;
    if (!info.isDir())
        return QStringLiteral("Not a folder: ") + folder;
    if (!info.isWritable())
        return QStringLiteral("Cannot write into the folder: ") + folder;
    return {};
}

// All argument checks come before startup::run, so usage errors return 2 without starting
// anything. --browser accepts only --yes, --output and --verbose; --yes requires --browser; --from
// and --address exclude each other. An unusable --output folder returns 1, and a usable one is
// stored as an absolute path.
int runReceive(const Arguments& arguments) {
    if (!arguments.positional.isEmpty()) {
        printError(QStringLiteral("Unexpected argument: ") + arguments.positional.first());
        return kUsage;
    }
    installMessageFilter(arguments.isSet("verbose"));
    const bool fromBrowser = arguments.isSet("browser");
    if (fromBrowser && (arguments.isSet("from") || arguments.isSet("address") ||
                        arguments.isSet("save-text") || arguments.isSet("json"))) {
        printError(QStringLiteral("--browser takes only --yes, --output and --verbose."));
        return kUsage;
    }
    if (arguments.isSet("yes") && !fromBrowser) {
        printError(QStringLiteral("--yes is for --browser."));
        return kUsage;
    }
    if (arguments.isSet("from") && arguments.isSet("address")) {
        printError(QStringLiteral("Use either --from or --address, not both."));
        return kUsage;
    }
    std::optional<TypedAddress> typed;
    if (arguments.isSet("address")) {
        const Result<TypedAddress> parsed =
            parseTypedAddress(arguments.value("address"), methods::servicePort());
        // An address that does not parse is a usage error (2).
        if (!parsed) {
            printError(parsed.error());
            return kUsage;
        }
        typed = *parsed;
    }
    std::optional<QString> saveFolder;
    if (arguments.isSet("output")) {
        const QString folder = arguments.value("output");
        if (const QString why = unusableFolder(folder); !why.isEmpty()) {
            printError(why);
            return kFailed;
        }
        saveFolder = QFileInfo(folder).absoluteFilePath();
    }

    const Result<startup::Started> started = startup::run();
    if (!started) {
        printError(started.error());
        return kFailed;
    }
    if (fromBrowser) {
        return runReceiveFromBrowser(arguments.isSet("yes"), saveFolder);
    }
    ServiceHooks hooks;
#ifdef DRAVNEL_DEV_TOOLS
    hooks.applyTestEnvironment();
#endif
    // The typed port is the sender's for every request, also those made to the service port.
    if (typed && typed->port != methods::servicePort())
        hooks.port = typed->port;
    hooks.saveFolder = saveFolder;
    ReceiveOptions options;
    options.from = arguments.value("from");
    options.address = arguments.value("address");
    // A null string, not an empty one, marks a missing --save-text, because showText tests isNull.
    options.textName = arguments.isSet("save-text") ? arguments.value("save-text") : QString();
    options.json = arguments.isSet("json");
    ReceiveSession session(std::move(options), hooks);
    return session.run();
}

} // namespace

// The exit-status table here lists the same codes that runReceive and ReceiveSession return.
const Command kReceiveCommand = {
    "receive",
    "",
    "Receive the files or the text of a sender.",
    "Finds a sender on the local networks, asks it for access and receives its files (into the\n"
    "Dravnel folder of Downloads, or the folder chosen in Settings) or its text (printed on\n"
    "standard output). Ctrl-C cancels the running download and removes its partial file.\n"
    "With --json, standard output carries one JSON object per line: \"start\", \"progress\" and\n"
    "\"end\" (with \"status\" and \"path\") for each file, \"text\" for a text, and \"done\" with "
    "the\n"
    "exit status last.\n"
    "With --browser, it serves an upload page instead (its address is printed on a line\n"
    "beginning \"Upload page: \") where browsers on the network send files; each visitor is\n"
    "approved at the prompt (\"y\" or \"yes\" on standard input), or at once with --yes. Ctrl-C\n"
    "stops; a file still arriving is dropped.",
    {
        {"from", "ADDRESS_OR_NAME", "Receive from the sender with this address or user name."},
        {"address", "HOST[:PORT]",
         "Receive from the sender at this address, without a scan (an address, an address with a "
         "port, or the URL under the sender's QR code)."},
        {"output", "DIR", "Save the files into DIR (an existing folder) instead."},
        {"save-text", "NAME", "Also save a received text as NAME.txt."},
        {"json", nullptr, "Print one JSON object per line, for scripts."},
        {"browser", nullptr, "Serve an upload page for browsers without Dravnel, on port 4040."},
        {"yes", nullptr, "With --browser: approve every visitor without asking."},
        {"verbose", nullptr, "Show the details of failures."},
    },
    "0  everything arrived\n"
    "1  something did not (the reason is printed), the history could not be written, or\n"
    "   --output is not a usable folder\n"
    "2  wrong arguments, or no sender chosen\n"
    "3  access denied by the sender\n"
    "130  interrupted (Ctrl-C)",
    &runReceive,
};

} // namespace dravnel::cli
