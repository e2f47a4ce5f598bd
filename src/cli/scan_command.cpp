// dravnel-cli scan: the senders on the local networks, one per line.
#include "commands.h"
#include "methods/network.h"
#include "models/sender_model.h"
#include "receiver_output.h"
#include "services/http/peer_request.h"
#include "services/receive/scan_diagnostics.h"
#include "services/transfer_services.h"
#include "startup/startup.h"
#include "terminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace dravnel::cli {

namespace {

QString what(const SenderModel& sender) {
    if (sender.isRawText())
        return QStringLiteral("Raw text");
    return QStringLiteral("%1 file(s)").arg(sender.filesCount.value_or(0));
}

} // namespace

int runScan(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lists the senders on the local networks."));
    parser.addHelpOption();
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Show why hosts were left out."));
    parser.addOption(verbose);
    parser.process(QStringList{QStringLiteral("dravnel-cli scan")} + arguments);
    installMessageFilter(parser.isSet(verbose));
    ServiceHooks hooks;
#ifdef DRAVNEL_DEV_TOOLS
    hooks.applyTestEnvironment();
#endif
    TransferServices services(hooks);

    const QStringList addresses = services.hooks().localAddresses();
    if (addresses.isEmpty()) {
        for (const QString& line :
             scanDiagnostics({}, {}, methods::allAddresses(), services.hooks().servicePort()))
            printError(line);
        return 1;
    }
    printError(QStringLiteral("Scanning %1 ...").arg(addresses.join(QStringLiteral(", "))));

    QList<SenderModel> found;
    services.receiver().scan([&found](QList<SenderModel> senders) {
        found = std::move(senders);
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    releasePeerNetwork();

    if (found.isEmpty()) {
        printError(QStringLiteral("No senders found."));
        for (const QString& line : services.receiver().lastScanDiagnostics())
            printError(line);
        return 0;
    }
    for (const SenderModel& sender : found) {
        printOut(QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(terminalSafe(sender.host), sender.ip.value_or(QString()),
                          terminalSafe(sender.os), what(sender)));
    }
    return 0;
}

} // namespace dravnel::cli
