/*
 * Handles the receiver's three ways of finding a sender: a full scan through SenderDiscovery, a
 * direct request to a typed address through askServerInformation, and a single TCP probe through
 * probeHost. The report and the addresses of the last scan are kept so that lastScanDiagnostics
 * can explain an empty result afterwards. The addresses are stored when a scan starts and the
 * report when it finishes.
 */
#include "services/receive/sender_finder.h"

#include "methods/network.h"
#include "services/http/peer_request.h"
#include "services/receive/scan_diagnostics.h"
#include "services/receive/typed_address.h"
#include "services/service_hooks.h"

#include <QTimer>

namespace dravnel {

SenderFinder::SenderFinder(const ServiceHooks& hooks, PeerNetwork& network, QObject* parent)
    : QObject(parent)
    , m_hooks(hooks)
    , m_network(network) {}

SenderDiscovery* SenderFinder::scan(std::function<void(QList<SenderModel>)> done, QObject* parent) {
    // The discovery's parent defaults to this finder, so deleting the finder during a scan deletes
    // the scan as well.
    auto* discovery = new SenderDiscovery(m_network, m_hooks.servicePort(), parent ? parent : this);
    // The discovery is the connection's context object, so deleting it cuts the connection and an
    // aborted scan never reaches done.
    connect(discovery, &SenderDiscovery::finished, discovery,
            [this, discovery, done = std::move(done)](const QList<SenderModel>& senders) {
                // deleteLater, not delete, because the discovery is still emitting finished. It
                // stays alive long enough for report() to be read below.
                discovery->deleteLater();
                // Stored before done runs, so done may call lastScanReport or lastScanDiagnostics
                // and see this scan.
                m_lastScanReport = discovery->report();
                if (done)
                    done(senders);
            });
    // Recorded at start, so the diagnostics name the networks this scan actually covered.
    m_lastScanAddresses = m_hooks.localAddresses();
    discovery->start(m_lastScanAddresses);
    return discovery;
}

QStringList SenderFinder::lastScanDiagnostics() const {
    return scanDiagnostics(m_lastScanReport, m_lastScanAddresses, methods::allAddresses(),
                           m_hooks.servicePort());
}

QObject* SenderFinder::connectTo(const QString& typed,
                                 std::function<void(Result<SenderModel>)> done) {
    const Result<TypedAddress> address = parseTypedAddress(typed, m_hooks.servicePort());
    if (!address) {
        // A zero timer defers the refusal so done never runs inside connectTo itself. nullptr is
        // returned because no request is in flight.
        QTimer::singleShot(0, this, [done, error = Error{address.error()}] { done(error); });
        return nullptr;
    }
    const QString where = QStringLiteral("%1:%2").arg(address->host).arg(address->port);
    constexpr int timeoutMs = SenderDiscovery::kInformationTimeoutMs;
    return askServerInformation(
        m_network, address->host, address->port, timeoutMs,
        [where, done = std::move(done)](InformationOutcome outcome) {
            switch (outcome.verdict) {
            case HostVerdict::Sender:
                done(std::move(*outcome.sender));
                return;
            case HostVerdict::NoAnswer:
                done(Error{QStringLiteral("No answer from %1 within %2 s: is Dravnel sharing "
                                          "there, and does its firewall allow incoming TCP "
                                          "port %3?")
                               .arg(where)
                               .arg(timeoutMs / 1000)
                               .arg(where.section(QLatin1Char(':'), 1))});
                return;
            case HostVerdict::NotASender:
            case HostVerdict::InvalidAnswer:
                // The detail is cut to 120 characters to keep the user's message short.
                done(Error{QStringLiteral("%1 is %2 (%3).")
                               .arg(where,
                                    outcome.verdict == HostVerdict::NotASender
                                        ? QStringLiteral("not a Dravnel sender")
                                        : QStringLiteral("no valid Dravnel sender"),
                                    outcome.detail.left(120))});
                return;
            }
        },
        this);
}

void SenderFinder::probe(const QString& address,
                         std::function<void(std::optional<ProbeHit>)> done) {
    // Uses the same 2500 ms bound as every probe of a scan. The probe's owner is this finder.
    probeHost(address, m_hooks.servicePort(), SenderDiscovery::kProbeTimeoutMs, std::move(done),
              this);
}

} // namespace dravnel
