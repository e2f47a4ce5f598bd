#pragma once

#include "models/sender_model.h"
#include "services/receive/sender_probe.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace dravnel {

class PeerNetwork;
class PeerRequest;
class TcpProbe;

// What a scan saw, for telling the user why nobody was listed.
struct ScanReport {
    QStringList networks; // the /24 networks scanned, as "192.168.1.0/24", in scan order
    // Every host that accepted a connection on the port and was not listed, in scan order,
    // with why.
    struct Rejected {
        QString host;
        HostVerdict verdict = HostVerdict::NoAnswer;
        QString detail;
    };
    QList<Rejected> rejected;
    int accepted = 0; // hosts that accepted a connection, senders included
};

// One scan of the local networks for senders. Every host 2..254 of each local /24 network is
// probed on `port` (the service port), all at once (as far as the open-file limit allows); each
// host that accepts is asked for its server information at once, so silent hosts wait out their
// time-outs side by side. The list still comes out by host number first and network second.
// Deleting the object aborts the scan; `finished` is then never emitted.
class SenderDiscovery : public QObject {
    Q_OBJECT
public:
    static constexpr int kProbeTimeoutMs = 2500;
    static constexpr int kInformationTimeoutMs = 3000;

    // Asks the hosts for their information over `network`, which outlives the scan.
    SenderDiscovery(PeerNetwork& network, quint16 port, QObject* parent = nullptr);
    ~SenderDiscovery() override;

    // Starts the scan of the networks of `addresses` (the local addresses).
    void start(const QStringList& addresses);

    const QList<SenderModel>& senders() const { return m_senders; }
    const ScanReport& report() const { return m_report; }
    bool isFinished() const { return m_finished; }

#ifdef DRAVNEL_DEV_TOOLS
    // Test seam: caps the probes in flight at once (the open-file limit sets the real cap).
    void setMaxProbesInFlight(int count) {
        m_maxInFlight = count;
    }
#endif

Q_SIGNALS:
    // A sender confirmed, in list order, while the scan goes on.
    void senderFound(const dravnel::SenderModel& sender);
    void finished(const QList<dravnel::SenderModel>& senders);

private:
    enum class ProbeState { Waiting, Running, Asking, Closed, Answered };

    void launchProbes();
    void onProbeFinished(int index, bool connected);
    void onInformation(int index, InformationOutcome outcome);
    void advance();
    void finish();

    PeerNetwork& m_network;
    quint16 m_port;
    QStringList m_hosts;
    std::vector<ProbeState> m_states;
    std::vector<InformationOutcome> m_outcomes;
    int m_nextToStart = 0;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    int m_cursor = 0;
    QList<QPointer<PeerRequest>> m_information;
    QList<SenderModel> m_senders;
    ScanReport m_report;
    bool m_finished = false;
};

} // namespace dravnel
