// dravnel-cli send: shares files or a text exactly as the desktop program does (same start-up,
// store, history and server), asking on the terminal for each receiver.

#include "app_data/app_data.h"
#include "commands.h"
#include "controllers/receiver_data_controller.h"
#include "services/files/file_picker.h"
#include "services/send/sender_navigation.h"
#include "services/send/sender_service.h"
#include "services/send/skarvel_sender.h"
#include "services/transfer_services.h"
#include "startup/startup.h"
#include "store/box.h"
#include "terminal.h"
#include "terminal_approval_prompt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace dravnel::cli {

namespace {

// The files named on the command line stand in for the file dialog.
class ArgumentPicker : public FilePicker {
public:
    explicit ArgumentPicker(QStringList paths)
        : m_paths(std::move(paths)) {}
    void pickFiles(std::function<void(QStringList)> done) override { done(m_paths); }

private:
    QStringList m_paths;
};

// The Share page and snack bar of the desktop program, as lines on the terminal.
class TerminalNavigation : public SenderNavigation {
public:
    TerminalNavigation(QTextStream& out, QTextStream& err)
        : m_out(out)
        , m_err(err) {}

    void closeTopRoute() override {}
    void showSnackBar(const QString& text) override {
        m_err << text << '\n' << Qt::flush;
        m_failed = true;
    }
    void openSharePage(bool isRawText) override;
    bool failed() const { return m_failed; }

private:
    QTextStream& m_out;
    QTextStream& m_err;
    bool m_failed = false;
};

void TerminalNavigation::openSharePage(bool isRawText) {
    SenderService& sender = SkarvelSender::service();
    const SenderModel self = sender.getServerInfo();
    const std::optional<QString> username = app_data::username();
    if (isRawText)
        m_out << "Your text is ready to be shared\n";
    else if (sender.hasMultipleFiles())
        m_out << "Your files are ready to be shared\n";
    else
        m_out << "Your file is ready to be shared\n";
    m_out << "Receiver can discover you as,\n"
          << "  IP      : " << self.ip.value_or(QString()) << ':' << self.port.value_or(0) << '\n'
          << "  User    : " << terminalSafe(username.value_or(QString())) << '\n'
          << "  OS      : " << self.os << '\n'
          << "  Version : " << terminalSafe(self.version) << '\n'
          << "Server information: " << sender.skarvelURL() << '\n'
          << "Waiting for receivers; press Ctrl-C to stop sharing.\n"
          << Qt::flush;
}

void printReport(QTextStream& out, const ReceiverReport& report, bool isRawText) {
    out << terminalSafe(report.hostName) << " (" << terminalSafe(report.os) << "): ";
    if (report.isCompleted)
        out << (isRawText ? "Text is received" : "All files sent");
    else
        out << "Sending '" << terminalSafe(report.currentFileName) << "' ("
            << report.currentFileNumber << " out of " << report.filesCount << " files)";
    out << '\n' << Qt::flush;
}

int usageError(QTextStream& err, const QString& message) {
    err << message << "\nUsage: dravnel-cli send FILE...  |  dravnel-cli send --text TEXT\n";
    return 2;
}

} // namespace

int runSend(const QStringList& arguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);

    bool isRawText = false;
    QString text;
    QStringList files;
    if (arguments.isEmpty())
        return usageError(err, QStringLiteral("Nothing to send."));
    if (arguments.first() == QLatin1String("--text")) {
        if (arguments.size() != 2)
            return usageError(err, QStringLiteral("--text takes exactly one text."));
        isRawText = true;
        text = arguments.at(1);
    } else {
        bool optionsEnded = false;
        for (const QString& argument : arguments) {
            if (!optionsEnded && argument == QLatin1String("--")) {
                optionsEnded = true;
                continue;
            }
            if (!optionsEnded && argument.startsWith(QLatin1String("--")))
                return usageError(err, QStringLiteral("Unknown option: %1").arg(argument));
            const QFileInfo info(argument);
            // A folder shares its files, with their places in it.
            if ((!info.isFile() && !info.isDir()) || !info.isReadable()) {
                err << "Not a readable file: " << argument << '\n';
                return 1;
            }
            files.append(info.absoluteFilePath());
        }
    }

    const Result<startup::Started> started = startup::run();
    if (!started) {
        err << started.error() << '\n';
        return 1;
    }

    ArgumentPicker picker(files);
    TerminalNavigation navigation(out, err);
    TerminalApprovalPrompt prompt(out);
    ServiceHooks hooks;
    hooks.approvalPrompt = &prompt;
    hooks.navigation = &navigation;
    hooks.filePicker = &picker;
#ifdef DRAVNEL_DEV_TOOLS
    hooks.applyTestEnvironment();
#endif
    TransferServices services(hooks);
    SenderService& sender = services.sender();

    QObject::connect(&sender, &SenderService::reportReceived, &prompt,
                     [&out, isRawText](const QString&, const ReceiverReport& report) {
                         printReport(out, report, isRawText);
                     });
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &stop, [&out, &sender] {
        sender.closeServer();
        out << "\nSharing stopped.\n" << Qt::flush;
        QCoreApplication::exit(0);
    });

    if (isRawText)
        sender.setSharedText(text);
    bool finished = false;
    sender.handleSharing({}, isRawText, [&finished] { finished = true; });
    // The picker answers at once, so the share has started or failed by now.
    if (!finished || navigation.failed())
        return 1;
    return QCoreApplication::exec();
}

} // namespace dravnel::cli
