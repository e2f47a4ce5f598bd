#pragma once

#include "models/sender_model.h"
#include "services/files/paths_info.h"
#include "services/http/peer_request.h"
#include "services/receive/access_answer.h"
#include "services/receive/sender_discovery.h"
#include "services/receive/sender_probe.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace dravnel {

class PeerNetwork;
class PercentageController;
class ReceivedHistoryWriter;
class RawTextController;
class SenderDiscovery;
struct ServiceHooks;

// The receiving side of a transfer: finding senders, asking one for access, and fetching its
// files or text into the shared transfer state (the PercentageController and RawTextController
// it was given). Owned by TransferServices, which hands it to its users. Everything runs on the
// thread of its event loop; results arrive through the
// callbacks and the signals. Downloads and requests under way end with the object.
class ReceiverService : public QObject {
    Q_OBJECT
public:
    using TransferDone = std::function<void(bool ok, const QString& reason)>;

    // Talks to senders over `network`, which outlives the service.
    ReceiverService(const ServiceHooks& hooks, PeerNetwork& network, PercentageController* progress,
                    RawTextController* rawText, QObject* parent = nullptr);
    ~ReceiverService() override;

    // The connections to senders this receiver uses.
    PeerNetwork& network() const { return m_network; }

    // --- discovery ---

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

    // --- receiving ---

    // Asks the sender for access with the user's name, system and avatar, and waits (without a
    // time limit) for the person at the sender to decide. `done` gets the answer, or why there
    // is none (the sender is gone, the answer is malformed). Draws a new receiver id.
    // Returns the request under way, or nullptr when none could start (`done` then gets the
    // reason shortly): deleting it drops the request without calling `done`. It does not
    // belong to the caller, so a request outlives the screen that made it.
    QObject* isRequestAccepted(const SenderModel& sender,
                               std::function<void(Result<AccessAnswer>)> done);
    // Starts the transfer the sender approved: its text or its files. Returns at once; `done`
    // (optional) is called when it has ended.
    void receive(const SenderModel& sender, qint64 code, ShareType type, TransferDone done = {});
    // Fetches the path list, then every file not cancelled, one after another, reporting each
    // to the sender, then the completion report; sets isFinished and totalTimeElapsed. `ok` is
    // false when the transfer stopped early (no path list, a malformed one, too many paths).
    void receiveFiles(const SenderModel& sender, qint64 code, TransferDone done = {});
    // Fetches the shared text into RawTextController; `ok` false when it did not arrive.
    void receiveText(const SenderModel& sender, qint64 code, TransferDone done = {});
    // One download attempt of file `index` saved under a name made from `name`. Never fails:
    // a failed or cancelled attempt marks the file "cancelled" and removes its partial file.
    // `done` is called when the attempt has ended.
    // `answered` (optional) is called as soon as the file's whole answer is here, before the
    // file is moved into place and recorded.
    void getFile(const QString& name, int index, const SenderModel& sender,
                 std::function<void(bool received)> done = {}, std::function<void()> answered = {});
    // Reports progress to the sender (file `fileIndex` + 1, or "0" with isCompleted true);
    // the answer is not waited for. Reports go one at a time, so the sender learns them in
    // order; of the progress reports waiting behind one on its way, only the newest is sent.
    void sendBackReceiverRealtimeData(const SenderModel& sender, int fileIndex = -1,
                                      bool isCompleted = true);

    // This receiver's id for the current transfer; none before the first access request.
    std::optional<int> id() const { return m_id; }
    // Whole seconds of the files completed in the current transfer.
    qint64 totalTime() const { return m_totalTime; }
    // The access code used in the current transfer's file URLs.
    std::optional<qint64> secretCode() const { return m_secretCode; }
    // Progress reports still on their way; a program about to end waits for them (briefly)
    // so that the sender learns the transfer is complete.
    int pendingReports() const { return int(m_waitingReports.size()) + (m_reportOnItsWay ? 1 : 0); }

Q_SIGNALS:
    // A download attempt of file `index` ended; `path` is where it was (or would have been)
    // written, `reason` why it was not received.
    void fileFinished(int index, bool received, const QString& path, const QString& reason);
    // receiveFiles or receiveText ended; `reason` says why when `ok` is false.
    void transferFinished(bool ok, const QString& reason);
    // Every progress report sent so far has been answered or has failed.
    void reportsSettled();
    // A received file could not be recorded in the history.
    void historyWriteFailed(const QString& reason);

private:
    struct Attempt;
    class FileTransfer;

    PercentageController& progress() const;
    bool isRunning(int index, const QObject* rows) const;
    void later(std::function<void()> work);
    // `path` is a free name with a ".part" beside it that no other file's attempt is writing.
    bool isResumable(const QString& path, int index) const;
    // Sends the request for file `index` now, for its download to adopt when it starts: the
    // sender works on it while the file before is being recorded.
    void requestAhead(int index, const SenderModel& sender);
    void dropRequestAhead();
    Result<QUrl> fileUrl(const SenderModel& sender, int index) const;
    void removeKeptParts();
    // Asks a sender for the relative paths of its files; `then` runs whatever the answer.
    void fetchRelativePaths(const SenderModel& sender, qsizetype maxPaths,
                            std::function<void()> then);

    const ServiceHooks& m_hooks;
    PeerNetwork& m_network;
    QPointer<PercentageController> m_progress;
    QPointer<RawTextController> m_rawText;
    ScanReport m_lastScanReport;
    QStringList m_lastScanAddresses;
    std::optional<int> m_id;
    std::optional<qint64> m_secretCode;
    std::optional<PathsInfo> m_pathsInfo;
    qint64 m_totalTime = 0;
    // Received files are recorded through it; transfers walking their files right now.
    ReceivedHistoryWriter* m_history;
    int m_transfersUnderWay = 0;
    struct Report {
        QUrl url;
        PeerRequest::Headers headers;
        bool completion = false;
    };
    void postReport(Report report);
    bool m_reportOnItsWay = false;
    QList<Report> m_waitingReports;
    PeerRequest::Headers m_reportIdentity; // "os" and "hostName" of the progress reports
    // The attempt running for each file, so the transfer does not fetch a file again while a
    // restart of it runs.
    QHash<int, std::weak_ptr<Attempt>> m_running;
    // Reserved paths of failed files whose ".part" is kept so that a restart continues it.
    QSet<QString> m_keptParts;
    // A Dravnel sender's folder structure for the current transfer (empty from other senders),
    // and the top folders made for it so far.
    QStringList m_relativePaths;
    QHash<QString, QString> m_topFolders;
    // The request sent ahead for the next file, if any; `spoiled` once its answer began before
    // a download adopted it.
    struct RequestAhead {
        int index = -1;
        QUrl url;
        QPointer<PeerExchange> exchange;
        std::shared_ptr<bool> spoiled;
    };
    RequestAhead m_ahead;
};

} // namespace dravnel
