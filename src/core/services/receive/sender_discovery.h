#pragma once

#include "models/sender_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace dravnel {

class PeerRequest;
class TcpProbe;

// One scan of the local networks for senders. Every host 2..254 of each local /24 network is
// probed on `port` (the service port), all at once (as far as the open-file limit allows); the
// hosts that accepted are then asked for their server information one after another, in probe
// order, so the list comes out by host number first and network second.
// Deleting the object aborts the scan; `finished` is then never emitted.
class SenderDiscovery : public QObject {
    Q_OBJECT
public:
    static constexpr int kProbeTimeoutMs = 2500;
    static constexpr int kInformationTimeoutMs = 3000;

    explicit SenderDiscovery(quint16 port, QObject* parent = nullptr);
    ~SenderDiscovery() override;

    // Starts the scan of the networks of `addresses` (the local addresses).
    void start(const QStringList& addresses);

    const QList<SenderModel>& senders() const { return m_senders; }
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
    enum class ProbeState { Waiting, Running, Open, Closed };

    void launchProbes();
    void onProbeFinished(int index, bool connected);
    void advance();
    void finish();

    quint16 m_port;
    QStringList m_hosts;
    std::vector<ProbeState> m_states;
    int m_nextToStart = 0;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    int m_cursor = 0;
    QPointer<PeerRequest> m_information;
    bool m_waitingForInformation = false;
    QList<SenderModel> m_senders;
    bool m_finished = false;
};

} // namespace dravnel
