/*
 * Turns the result of a subnet scan into lines that explain why no sender was listed. The cases
 * are checked from the earliest failure onward: first no private address, then no host accepting
 * TCP on the port, then one line for each host that accepted but was not listed. Every path ends
 * with the hint to connect by address.
 */
#include "services/receive/scan_diagnostics.h"

namespace dravnel {

QStringList scanDiagnostics(const ScanReport& report, const QStringList& localAddresses,
                            const QStringList& allAddresses, quint16 port) {
    const QString connectHint =
        QStringLiteral("If you know the sender's address, use \"Connect by address\".");
    // With no private address there was nothing to scan, so the lines only name the addresses the
    // computer has.
    if (localAddresses.isEmpty()) {
        const QString has = allAddresses.isEmpty()
                                ? QStringLiteral("this computer has no network address")
                                : QStringLiteral("this computer has only %1")
                                      .arg(allAddresses.join(QStringLiteral(", ")));
        return {QStringLiteral("No private network address to scan from (%1). Connect to the "
                               "same Wi-Fi network or hotspot as the sender.")
                    .arg(has),
                connectHint};
    }
    QStringList lines;
    lines.append(QStringLiteral("Scanned %1 (hosts 2 to 254) on port %2.")
                     .arg(report.networks.join(QStringLiteral(", ")))
                     .arg(port));
    // When no connection was accepted, the firewall hint comes before any per-host verdict could
    // apply.
    if (report.accepted == 0) {
        lines.append(QStringLiteral("No host accepted a connection on port %1: the sender's "
                                    "firewall must allow incoming TCP port %1.")
                         .arg(port));
        lines.append(connectHint);
        return lines;
    }
    lines.append(QStringLiteral("%1 host(s) accepted a connection on port %2:")
                     .arg(report.accepted)
                     .arg(port));
    for (const ScanReport::Rejected& host : report.rejected) {
        QString line = QStringLiteral("%1: %2").arg(
            host.host, verdictText(host.verdict, SenderDiscovery::kInformationTimeoutMs));
        // Detail is left out for hosts that never answered, and otherwise cut to 120 characters so
        // each line stays short.
        if (host.verdict != HostVerdict::NoAnswer && !host.detail.isEmpty())
            line += QStringLiteral(" (%1)").arg(host.detail.left(120));
        lines.append(line);
    }
    lines.append(connectHint);
    return lines;
}

} // namespace dravnel
