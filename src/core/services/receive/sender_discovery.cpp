#include "services/receive/sender_discovery.h"

#include "services/http/peer_request.h"
#include "services/open_file_limit.h"
#include "services/receive/sender_probe.h"
#include "services/receive/tcp_probe.h"

#include <QTimer>

namespace dravnel {

SenderDiscovery::SenderDiscovery(quint16 port, QObject* parent)
    : QObject(parent)
    , m_port(port) {}

SenderDiscovery::~SenderDiscovery() {
    if (m_information)
        m_information->cancel();
}

void SenderDiscovery::start(const QStringList& addresses) {
    const QStringList prefixes = networkPrefixes(addresses);
    // Host numbers 0, 1 and 255 are never probed.
    for (int host = 2; host <= 254; ++host) {
        for (const QString& prefix : prefixes)
            m_hosts.append(prefix + QLatin1Char('.') + QString::number(host));
    }
    m_states.assign(size_t(m_hosts.size()), ProbeState::Waiting);
    const int allowed = raiseOpenFileLimit();
    m_maxInFlight = m_maxInFlight > 0 ? std::min(m_maxInFlight, allowed) : allowed;
    if (m_hosts.isEmpty()) {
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
    m_states[size_t(index)] = connected ? ProbeState::Open : ProbeState::Closed;
    --m_inFlight;
    launchProbes();
    advance();
}

void SenderDiscovery::advance() {
    // Results are taken strictly in probe order; one information request at a time.
    while (!m_finished && !m_waitingForInformation && m_cursor < m_hosts.size()) {
        const ProbeState state = m_states[size_t(m_cursor)];
        if (state == ProbeState::Waiting || state == ProbeState::Running)
            return;
        const int index = m_cursor++;
        if (state == ProbeState::Closed)
            continue;
        m_waitingForInformation = true;
        m_information = requestServerInformation(
            m_hosts.at(index), QString::number(m_port), kInformationTimeoutMs,
            [this](std::optional<SenderModel> sender) {
                m_waitingForInformation = false;
                m_information = nullptr;
                if (sender) {
                    m_senders.append(*sender);
                    Q_EMIT senderFound(*sender);
                }
                advance();
            },
            this);
    }
    if (!m_finished && !m_waitingForInformation && m_cursor >= m_hosts.size())
        finish();
}

void SenderDiscovery::finish() {
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished(m_senders);
}

} // namespace dravnel
