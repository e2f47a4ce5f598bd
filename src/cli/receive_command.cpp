// dravnel-cli receive: finds a sender, asks it for access and receives its files or text.
#include "commands.h"
#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/service_locator.h"
#include "methods/network.h"
#include "receiver_output.h"
#include "services/files/file_methods.h"
#include "services/http/peer_request.h"
#include "services/receive/typed_address.h"
#include "services/transfer_services.h"
#include "startup/startup.h"
#include "terminal.h"
#include "transfer_progress_view.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace dravnel::cli {

namespace {

constexpr int kReportGraceMs = 3000;

enum ExitCode {
    kReceived = 0,
    kFailed = 1,
    kUsage = 2,
    kDenied = 3,
    kInterrupted = 130,
};

QString describe(const SenderModel& sender) {
    const QString what = sender.isRawText()
                             ? QStringLiteral("Raw text")
                             : QStringLiteral("%1 file(s)").arg(sender.filesCount.value_or(0));
    return QStringLiteral("%1  %2  %3  %4")
        .arg(terminalSafe(sender.host), sender.ip.value_or(QString()), terminalSafe(sender.os),
             what);
}

bool matches(const SenderModel& sender, const QString& wanted) {
    return sender.ip.value_or(QString()) == wanted ||
           sender.host.compare(wanted, Qt::CaseInsensitive) == 0;
}

// One run of "receive", step by step on the event loop.
class ReceiveSession : public QObject {
public:
    ReceiveSession(QString from, QString address, QString textName, const ServiceHooks& hooks)
        : m_from(std::move(from))
        , m_address(std::move(address))
        , m_textName(std::move(textName))
        , m_services(hooks)
        , m_receiver(m_services.receiver()) {
        connect(&m_interrupts, &StopSignals::stopRequested, this, &ReceiveSession::interrupt);
    }

    int run() {
        if (!m_address.isEmpty()) {
            // Straight to the host the user named: no scan, any host number.
            printError(QStringLiteral("Asking %1 for its server information ...").arg(m_address));
            m_receiver.connectTo(m_address, [this](const Result<SenderModel>& sender) {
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
    void end(int code, const QString& message = {}) {
        if (m_view)
            m_view->finishLine();
        if (!message.isEmpty())
            printError(message);
        if (m_receiver.pendingReports() == 0) {
            QCoreApplication::exit(code);
            return;
        }
        // Let the last progress report reach the sender, but never wait long for it.
        connect(&m_receiver, &ReceiverService::reportsSettled, this,
                [code] { QCoreApplication::exit(code); });
        QTimer::singleShot(kReportGraceMs, this, [code] { QCoreApplication::exit(code); });
    }

    void choose(QList<SenderModel> senders) {
        if (!m_from.isEmpty()) {
            QList<SenderModel> wanted;
            for (const SenderModel& sender : senders) {
                if (matches(sender, m_from))
                    wanted.append(sender);
            }
            if (wanted.isEmpty()) {
                end(kFailed, QStringLiteral("No sender \"%1\" found among %2 sender(s).")
                                 .arg(m_from)
                                 .arg(senders.size()));
                return;
            }
            senders = wanted;
        }
        if (senders.isEmpty()) {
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
            printError(QStringLiteral("  %1) %2").arg(i + 1).arg(describe(senders[i])));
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

    void askForAccess(const SenderModel& sender) {
        m_sender = sender;
        printError(QStringLiteral("Asking %1 for access; waiting for the sender to approve ...")
                       .arg(describe(sender)));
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

    void showText() {
        const QString text = ServiceLocator::get<RawTextController>().rawText();
        printOut(text);
        if (m_textName.isNull()) {
            end(kReceived);
            return;
        }
        const QString path = FileMethods::getTextFilePath(m_textName).value_or(QString());
        if (FileMethods::saveTextFile(text, m_textName))
            end(kReceived, QStringLiteral("File is saved as ") + path);
        else
            end(kFailed, QStringLiteral("Could not save the text as ") + path);
    }

    void receiveFiles(qint64 code) {
        const int count = int(m_sender.filesCount.value_or(0));
        auto& progress = ServiceLocator::get<PercentageController>();
        progress.generatePercentageList(count);
        FileMethods::getFileNames(m_sender, [this, code,
                                             &progress](std::optional<QStringList> names) {
            m_view = new TransferProgressView(progress, m_receiver, names.value_or(QStringList()),
                                              stderrIsTerminal(), this);
            const auto folder = FileMethods::getSaveDirectory();
            printError(QStringLiteral("Receiving %1 file(s) into %2")
                           .arg(progress.files()->size())
                           .arg(folder.value_or(QStringLiteral("?"))));
            m_receiving = true;
            m_receiver.receive(m_sender, code, ShareType::File,
                               [this](bool ok, const QString& reason) {
                                   m_receiving = false;
                                   finishFiles(ok, reason);
                               });
        });
    }

    void finishFiles(bool ok, const QString& reason) {
        if (!ok) {
            end(kFailed, QStringLiteral("The transfer stopped: ") + reason);
            return;
        }
        const auto& files = *ServiceLocator::get<PercentageController>().files();
        int received = 0;
        for (int i = 0; i < files.size(); ++i)
            received += files.at(i).isReceived ? 1 : 0;
        if (received == files.size())
            end(kReceived, QStringLiteral("All %1 file(s) received.").arg(received));
        else
            end(kFailed,
                QStringLiteral("%1 of %2 file(s) received.").arg(received).arg(files.size()));
    }

    void interrupt() {
        if (m_receiving) {
            // No further file may start; the running one is cancelled, which removes its
            // partial file before we leave.
            auto& progress = ServiceLocator::get<PercentageController>();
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

    QString m_from;
    QString m_address;
    QString m_textName;
    TransferServices m_services;
    ReceiverService& m_receiver;
    SenderModel m_sender;
    StopSignals m_interrupts;
    TransferProgressView* m_view = nullptr;
    bool m_receiving = false;
};

} // namespace

int runReceive(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Finds a sender on the local networks, asks it for access and receives "
                       "its files (into the Dravnel folder of Downloads) or its text.\n"
                       "Ctrl-C cancels the running download and removes its partial file.\n"
                       "Exit status: 0 everything arrived, 1 something did not (the reason is "
                       "printed), 2 no sender chosen, 3 access denied, 130 interrupted."));
    parser.addHelpOption();
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("Receive from the sender with this address or "
                                                 "user name."),
                                  QStringLiteral("ADDRESS_OR_NAME"));
    const QCommandLineOption saveText(QStringLiteral("save-text"),
                                      QStringLiteral("Also save a received text as NAME.txt."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption address(
        QStringLiteral("address"),
        QStringLiteral("Receive from the sender at this address, without a scan (an address, an "
                       "address with a port, or the URL under the sender's QR code)."),
        QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Show the details of failures."));
    parser.addOptions({from, address, saveText, verbose});
    parser.process(QStringList{QStringLiteral("dravnel-cli receive")} + arguments);
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first());
        return kUsage;
    }
    installMessageFilter(parser.isSet(verbose));
    if (parser.isSet(from) && parser.isSet(address)) {
        printError(QStringLiteral("Use either --from or --address, not both."));
        return kUsage;
    }
    std::optional<TypedAddress> typed;
    if (parser.isSet(address)) {
        const Result<TypedAddress> parsed =
            parseTypedAddress(parser.value(address), methods::servicePort());
        if (!parsed) {
            printError(parsed.error());
            return kUsage;
        }
        typed = *parsed;
    }

    const Result<startup::Started> started = startup::run();
    if (!started) {
        printError(started.error());
        return kFailed;
    }
    ServiceHooks hooks;
#ifdef DRAVNEL_DEV_TOOLS
    hooks.applyTestEnvironment();
#endif
    // The typed port is the sender's for every request, also those made to the service port.
    if (typed && typed->port != methods::servicePort())
        hooks.port = typed->port;
    ReceiveSession session(parser.value(from), parser.value(address),
                           parser.isSet(saveText) ? parser.value(saveText) : QString(), hooks);
    const int code = session.run();
    releasePeerNetwork();
    return code;
}

} // namespace dravnel::cli
