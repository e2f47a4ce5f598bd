#pragma once

#include "models/sender_model.h"
#include "services/http/peer_request.h"

#include <QList>
#include <QObject>
#include <QUrl>

namespace dravnel {

class AccessRequester;
class PeerNetwork;
struct ServiceHooks;

// The progress reports a receiver sends back to its sender ("/receiver-data"), one at a time so
// that the sender learns them in order. Reports under way are its children and end with it.
class ProgressReports : public QObject {
    Q_OBJECT
public:
    // Talks to senders over `network`, which outlives the reports; each report carries the
    // receiver id the last access request of `access` drew.
    ProgressReports(const ServiceHooks& hooks, PeerNetwork& network, const AccessRequester& access,
                    QObject* parent = nullptr);

    // A new transfer begins: who we are is looked up again with its first report.
    void startTransfer() { m_identity.clear(); }
    // Reports progress to the sender (file `fileIndex` + 1, or "0" with isCompleted true);
    // the answer is not waited for. Of the progress reports waiting behind one on its way,
    // only the newest is sent.
    void sendBackReceiverRealtimeData(const SenderModel& sender, int fileIndex = -1,
                                      bool isCompleted = true);
    // Reports still on their way; a program about to end waits for them (briefly) so that the
    // sender learns the transfer is complete.
    int pending() const { return int(m_waiting.size()) + (m_onItsWay ? 1 : 0); }

Q_SIGNALS:
    // Every report sent so far has been answered or has failed.
    void settled();

private:
    struct Report {
        QUrl url;
        PeerRequest::Headers headers;
        bool completion = false;
    };
    void post(Report report);

    const ServiceHooks& m_hooks;
    PeerNetwork& m_network;
    const AccessRequester& m_access;
    bool m_onItsWay = false;
    QList<Report> m_waiting;
    PeerRequest::Headers m_identity; // "os" and "hostName", looked up once per transfer
};

} // namespace dravnel
