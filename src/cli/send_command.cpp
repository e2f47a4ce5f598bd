// dravnel-cli send: shares files or a text exactly as the desktop program does (same start-up,
// store, history and server), asking on the terminal for each receiver.

#include "app_data/app_data.h"
#include "commands.h"
#include "controllers/receiver_data_controller.h"
#include "methods/network.h"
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
#include <QHostAddress>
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
          << "  Version : " << terminalSafe(self.version) << '\n';
    const QStringList others = sender.serverAddresses().mid(1);
    if (!others.isEmpty())
        m_out << "Also sharing on: " << others.join(QStringLiteral(", ")) << '\n';
    m_out << "Server information: " << sender.skarvelURL() << '\n'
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
    err << message
        << "\nUsage: dravnel-cli send [--address ADDRESS] [--port N] FILE...  |  dravnel-cli send "
           "[--address ADDRESS] [--port N] --text TEXT\n";
    return 2;
}

// The network options, taken out of the arguments wherever they stand before "--".
struct NetworkOptions {
    std::optional<QString> address;
    std::optional<quint16> port;
};

Result<NetworkOptions> takeNetworkOptions(QStringList& arguments) {
    NetworkOptions options;
    for (qsizetype i = 0; i < arguments.size();) {
        const QString argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (argument != QLatin1String("--address") && argument != QLatin1String("--port")) {
            ++i;
            continue;
        }
        if (i + 1 >= arguments.size())
            return Error{QStringLiteral("%1 needs a value.").arg(argument)};
        const QString value = arguments.at(i + 1);
        arguments.remove(i, 2);
        if (argument == QLatin1String("--address")) {
            const QHostAddress address(value);
            if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol ||
                !methods::isPrivateIPv4(address))
                return Error{QStringLiteral("--address takes one of this computer's private "
                                            "IPv4 addresses, not \"%1\".")
                                 .arg(value)};
            options.address = address.toString();
        } else {
            bool ok = false;
            const uint port = value.toUInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return Error{QStringLiteral("--port takes a number from 1 to 65535.")};
            options.port = quint16(port);
        }
    }
    return options;
}

} // namespace

int runSend(const QStringList& givenArguments) {
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList arguments = givenArguments;
    const Result<NetworkOptions> network = takeNetworkOptions(arguments);
    if (!network)
        return usageError(err, network.error());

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
            if (!info.isFile() || !info.isReadable()) {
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
    hooks.chosenAddress = network->address;
    hooks.port = network->port;
#ifdef DRAVNEL_DEV_TOOLS
    hooks.applyTestEnvironment();
#endif
    TransferServices services(hooks);
    SenderService& sender = services.sender();
    QObject::connect(&sender, &SenderService::notice, &prompt, [&err](const QString& message) {
        err << message << '\n' << Qt::flush;
    });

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
    if (network->address && sender.serverAddress() == *network->address) {
        // Remembered as the choice of Settings, for the next share too.
        if (const Result<> stored = app_data::setShareAddress(*network->address); !stored)
            err << "Could not store the address: " << stored.error() << '\n' << Qt::flush;
    }
    return QCoreApplication::exec();
}

} // namespace dravnel::cli
