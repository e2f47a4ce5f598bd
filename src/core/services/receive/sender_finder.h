#pragma once

#include "common/result.h"
#include "models/sender_model.h"
#include "services/receive/sender_discovery.h"
#include "services/receive/sender_probe.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace dravnel {

class PeerNetwork;
struct ServiceHooks;

// Finds senders for the receiver: scans of the local networks, and the address the user typed.
// Scans and requests under way are its children (unless given another parent) and end with it.
class SenderFinder : public QObject {
    Q_OBJECT
public:
    // Talks to senders over `network`, which outlives the finder.
    SenderFinder(const ServiceHooks& hooks, PeerNetwork& network, QObject* parent = nullptr);

    // Scans every local /24 network (the local addresses of the hooks) for senders; `done` gets
    // them by host number first and network second. The returned scan (owned by `parent`, or by
    // this object) may be deleted to abort it.
    SenderDiscovery* scan(std::function<void(QList<SenderModel>)> done, QObject* parent = nullptr);
    // What the last finished scan saw; set before its `done` runs.
    const ScanReport& lastScanReport() const { return m_lastScanReport; }
    // Why the last scan listed nobody, in lines for the user (scanDiagnostics).
    QStringList lastScanDiagnostics() const;
    // Asks the host the user typed ("HOST", "HOST:PORT" or the QR code's URL; see
    // parseTypedAddress) for its server information directly, without a scan. `done` gets the
    // sender, or a message for the user, within the 3 s bound of the information request.
    // Deleting the returned request (nullptr when the text was refused) drops it.
    QObject* connectTo(const QString& typed, std::function<void(Result<SenderModel>)> done);
    // One probe of `address` on the service port, bounded by 2500 ms.
    void probe(const QString& address, std::function<void(std::optional<ProbeHit>)> done);

private:
    const ServiceHooks& m_hooks;
    PeerNetwork& m_network;
    ScanReport m_lastScanReport;
    QStringList m_lastScanAddresses;
};

} // namespace dravnel
