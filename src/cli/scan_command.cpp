// dravnel-cli scan: the senders on the local networks, one per line.
#include "commands.h"
#include "engine/transfer_engine.h"
#include "json_lines.h"
#include "methods/network.h"
#include "models/sender_model.h"
#include "receiver_output.h"
#include "services/receive/scan_diagnostics.h"
#include "terminal.h"

#include <QCoreApplication>

namespace dravnel::cli {

namespace {

// Implements scan. runScan creates a transfer engine, checks that there is a local address to scan
// from, and runs one scan to completion inside the event loop. Each sender found is printed as a
// tab-separated line or as a JSON object. With no local address it prints diagnostics and exits 1.
// Finding nobody prints the scan's diagnostics but still exits 0.
QString what(const SenderModel& sender) {
    if (sender.isRawText())
        return QStringLiteral("Raw text");
    return QString::number(sender.filesCount.value_or(0)) + QStringLiteral(" file(s)");
}

// ordered_json keeps the keys in insertion order. "files" appears only for file shares, and
// missing optional values become an empty string or 0.
nlohmann::ordered_json senderObject(const SenderModel& sender) {
    nlohmann::ordered_json object;
    object["event"] = "sender";
    object["name"] = jsonText(sender.host);
    object["address"] = jsonText(sender.ip.value_or(QString()));
    object["port"] = sender.port.value_or(0);
    object["os"] = jsonText(sender.os);
    object["version"] = jsonText(sender.version);
    object["type"] = sender.isRawText() ? "text" : "files";
    if (!sender.isRawText())
        object["files"] = sender.filesCount.value_or(0);
    return object;
}

int runScan(const Arguments& arguments) {
    installMessageFilter(arguments.isSet("verbose"));
    const bool json = arguments.isSet("json");
    ServiceHooks hooks;
#ifdef DRAVNEL_DEV_TOOLS
    hooks.applyTestEnvironment();
#endif
    TransferEngine engine(hooks);
    TransferServices& services = engine.services;

    const QStringList addresses = services.hooks().localAddresses();
    if (addresses.isEmpty()) {
        // With no address to scan from, scanDiagnostics builds its explanation from all of the
        // computer's addresses and the service port.
        for (const QString& line :
             scanDiagnostics({}, {}, methods::allAddresses(), services.hooks().servicePort()))
            printError(line);
        return kExitFailed;
    }
    printError(QStringLiteral("Scanning ") + addresses.join(QStringLiteral(", ")) +
               QStringLiteral(" ..."));

    QList<SenderModel> found;
    // The callback stores the senders and leaves the event loop, so the exec() below returns once
    // the scan has answered.
    services.receiver().scan([&found](QList<SenderModel> senders) {
        found = std::move(senders);
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();

    if (found.isEmpty()) {
        printError(QStringLiteral("No senders found."));
        for (const QString& line : services.receiver().lastScanDiagnostics())
            printError(line);
        return kExitOk;
    }
    for (const SenderModel& sender : found) {
        if (json) {
            printJsonLine(senderObject(sender));
            continue;
        }
        // Fields are tab-separated, and each one from the sender passes through terminalSafe.
        const QChar tab = QLatin1Char('\t');
        printOut(terminalSafe(sender.host) + tab + terminalSafe(sender.ip.value_or(QString())) +
                 tab + terminalSafe(sender.os) + tab + what(sender));
    }
    return kExitOk;
}

} // namespace

const Command kScanCommand = {
    "scan",
    "",
    "List the senders on the local networks.",
    "Lists the senders on the local networks, one per line: user name, address, system and\n"
    "what is shared, separated by tabs. With --json, one JSON object per sender instead:\n"
    "{\"event\":\"sender\",\"name\",\"address\",\"port\",\"os\",\"version\",\"type\":\"files\"|"
    "\"text\","
    "\"files\"}.",
    {
        {"json", nullptr, "Print one JSON object per line, for scripts."},
        {"verbose", nullptr, "Show why hosts were left out."},
    },
    "0  the scan ran (finding no sender is not a failure)\n"
    "1  no local network address to scan from\n"
    "2  wrong arguments",
    &runScan,
};

} // namespace dravnel::cli
