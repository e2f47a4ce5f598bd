#pragma once

#include "models/sender_model.h"
#include "services/receive/access_answer.h"
#include "services/receive/receiver_service.h"
#include "services/receive/sender_probe.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace dravnel {

class PeerRequest;
class SenderDiscovery;

// The receiver's front door: the operations by their known names, each passed on to the
// program's one ReceiverService (TransferServices::current().receiver()) or, for the pieces of
// discovery, to the probe functions. See ReceiverService for what they do.
class SkarvelReceiver {
public:
    SkarvelReceiver() = delete;

    using TransferDone = ReceiverService::TransferDone;
    static constexpr qint64 kMaxFilesCount = dravnel::kMaxFilesCount;

    static ReceiverService& service();

    // --- discovery ---
    static SenderDiscovery* scan(std::function<void(QList<SenderModel>)> done,
                                 QObject* parent = nullptr);
    // The network prefix of each address ("192.168.1.7" gives "192.168.1").
    static QStringList getNetAddress(const QStringList& addresses);
    // One probe of `address` on the service port, bounded by 2500 ms.
    static void _connect(const QString& address, std::function<void(std::optional<ProbeHit>)> done);
    // Asks `host` for its server information (bounded by 3 s); see requestServerInformation.
    static PeerRequest* isSkarvelServer(const QString& host, const QString& port,
                                        std::function<void(std::optional<SenderModel>)> done,
                                        QObject* parent = nullptr);

    // --- receiving ---
    static QObject* isRequestAccepted(const SenderModel& sender,
                                      std::function<void(Result<AccessAnswer>)> done);
    static void receive(const SenderModel& sender, qint64 code, ShareType type,
                        TransferDone done = {});
    static void receiveFiles(const SenderModel& sender, qint64 code, TransferDone done = {});
    static void receiveText(const SenderModel& sender, qint64 code, TransferDone done = {});
    static void getFile(const QString& name, int index, const SenderModel& sender,
                        std::function<void(bool received)> done = {});
    static void sendBackReceiverRealtimeData(const SenderModel& sender, int fileIndex = -1,
                                             bool isCompleted = true);

    static std::optional<int> id();
    static qint64 totalTime();
    static std::optional<qint64> secretCode();
    static int pendingReports();
};

} // namespace dravnel
