#pragma once

#include "services/receive/sender_discovery.h"

#include <QStringList>

namespace dravnel {

// Why a scan listed nobody, as lines for the user: which networks were scanned, how many hosts
// accepted a connection on `port` and why each was not listed, or, when none accepted, that
// the sender's firewall must let the port in. `localAddresses` are the scan's addresses and
// `allAddresses` every address the computer has (named when none is private).
QStringList scanDiagnostics(const ScanReport& report, const QStringList& localAddresses,
                            const QStringList& allAddresses, quint16 port);

} // namespace dravnel
