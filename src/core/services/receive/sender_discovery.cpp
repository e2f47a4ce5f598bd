/*
 * Scans the /24 networks of the given addresses for senders. Each host number from 2 to 254 of
 * every network gets a TCP connect probe, and a host that accepts is asked for its server
 * information. Probes and information requests share one in-flight limit, and each one that
 * finishes starts the next waiting probe. Answers are stored per host and released by advance() in
 * host order: a sender emits senderFound and any other answer becomes a rejected entry in the
 * report. finish() then emits the full sender list once.
 */
#include "services/receive/sender_discovery.h"

#include "services/http/peer_request.h"
#include "services/open_file_limit.h"
#include "services/receive/sender_probe.h"
#include "services/receive/tcp_probe.h"

#include <QTimer>

namespace dravnel {

SenderDiscovery::SenderDiscovery(PeerNetwork& network, quint16 port, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_port(port) {}

SenderDiscovery::~SenderDiscovery() {
    // Only the information requests still alive are cancelled; the probes are children of this
    // object and end with it.
    for (const QPointer<PeerRequest>& request : std::as_const(m_information)) {
        if (request)
            request->cancel();
    }
}

void SenderDiscovery::start(const QStringList& addresses) {
    const QStringList prefixes = networkPrefixes(addresses);
    // Host numbers 0, 1 and 255 are never probed.
    for (int host = 2; host <= 254; ++host) {
        for (const QString& prefix : prefixes)
            m_hosts.append(prefix + QLatin1Char('.') + QString::number(host));
    }
    for (const QString& prefix : prefixes) {
        const QString network = prefix + QStringLiteral(".0/24");
        if (!m_report.networks.contains(network))
            m_report.networks.append(network);
    }
    m_states.assign(size_t(m_hosts.size()), ProbeState::Waiting);
    m_outcomes.assign(size_t(m_hosts.size()), InformationOutcome{});
    const int allowed = raiseOpenFileLimit();
    // A positive limit set beforehand is kept only if it is lower than what the open-file
    // allowance permits.
    m_maxInFlight = m_maxInFlight > 0 ? std::min(m_maxInFlight, allowed) : allowed;
    if (m_hosts.isEmpty()) {
        // Deferred, so that finished arrives from the event loop as it does when hosts are probed,
        // and never from inside start().
        QTimer::singleShot(0, this, &SenderDiscovery::finish);
        return;
    }
    launchProbes();
}

void SenderDiscovery::launchProbes() {
    while (m_nextToStart < m_hosts.size() && m_inFlight < m_maxInFlight) {
        const int index = m_nextToStart++;
        auto* probe = new TcpProbe(m_hosts.at(index), m_port, kProbeTimeoutMs, this);
        connect(probe, &TcpProbe::finished, this, [this, probe, index](bool connected) {
            probe->deleteLater();
            onProbeFinished(index, connected);
        });
        m_states[size_t(index)] = ProbeState::Running;
        ++m_inFlight;
        probe->start();
    }
}

void SenderDiscovery::onProbeFinished(int index, bool connected) {
    if (!connected) {
        m_states[size_t(index)] = ProbeState::Closed;
        --m_inFlight;
        launchProbes();
        advance();
        return;
    }
    // The information request takes over the probe's place in flight.
    m_states[size_t(index)] = ProbeState::Asking;
    ++m_report.accepted;
    m_information.append(askServerInformation(
        m_network, m_hosts.at(index), m_port, kInformationTimeoutMs,
        [this, index](InformationOutcome outcome) { onInformation(index, std::move(outcome)); },
        this));
}

void SenderDiscovery::onInformation(int index, InformationOutcome outcome) {
    m_states[size_t(index)] = ProbeState::Answered;
    m_outcomes[size_t(index)] = std::move(outcome);
    --m_inFlight;
    // Prunes requests that have already been deleted, so the list holds only requests that are
    // still alive.
    m_information.removeIf([](const QPointer<PeerRequest>& request) { return request.isNull(); });
    launchProbes();
    advance();
}

void SenderDiscovery::advance() {
    // Results are taken strictly in probe order, however the answers arrive.
    while (!m_finished && m_cursor < m_hosts.size()) {
        const ProbeState state = m_states[size_t(m_cursor)];
        // A host that is still waiting, probing or asking holds back every later host, even when
        // their answers are already in.
        if (state != ProbeState::Closed && state != ProbeState::Answered)
            return;
        const int index = m_cursor++;
        if (state == ProbeState::Closed)
            continue;
        InformationOutcome& outcome = m_outcomes[size_t(index)];
        if (outcome.sender) {
            m_senders.append(*outcome.sender);
            Q_EMIT senderFound(*outcome.sender);
        } else {
            m_report.rejected.append({m_hosts.at(index), outcome.verdict, outcome.detail});
        }
        // The outcome is cleared once it is used, which frees the sender and the detail it held.
        outcome = {};
    }
    if (!m_finished && m_cursor >= m_hosts.size())
        finish();
}

void SenderDiscovery::finish() {
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished(m_senders);
}

} // namespace dravnel
