#pragma once

#include "common/result.h"
#include "models/sender_model.h"
#include "models/share_type.h"
#include "services/receive/access_answer.h"
#include "services/receive/access_requester.h"
#include "services/receive/file_receiver.h"
#include "services/receive/progress_reports.h"
#include "services/receive/sender_finder.h"
#include "services/receive/text_receiver.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace dravnel {

class PeerNetwork;
class PercentageController;
class RawTextController;
struct ServiceHooks;

// The receiving side of a transfer: finding senders (SenderFinder), asking one for access
// (AccessRequester), and fetching its files (FileReceiver) or text (TextReceiver) into the
// shared transfer state it was given, telling the sender how the files go (ProgressReports).
// Owned by TransferServices, which hands it to its users. Everything runs on the thread of its
// event loop; results arrive through the callbacks and the signals. Downloads and requests
// under way end with the object.
class ReceiverService : public QObject {
    Q_OBJECT
public:
    using TransferDone = std::function<void(bool ok, const QString& reason)>;

    // Talks to senders over `network`, which outlives the service.
    ReceiverService(const ServiceHooks& hooks, PeerNetwork& network, PercentageController* progress,
                    RawTextController* rawText, QObject* parent = nullptr);
    ~ReceiverService() override;

    // --- finding senders (see SenderFinder) ---

    SenderDiscovery* scan(std::function<void(QList<SenderModel>)> done, QObject* parent = nullptr) {
        return m_finder.scan(std::move(done), parent);
    }
    QStringList lastScanDiagnostics() const { return m_finder.lastScanDiagnostics(); }
    QObject* connectTo(const QString& typed, std::function<void(Result<SenderModel>)> done) {
        return m_finder.connectTo(typed, std::move(done));
    }
    void probe(const QString& address, std::function<void(std::optional<ProbeHit>)> done) {
        m_finder.probe(address, std::move(done));
    }

    // --- receiving ---

    // See AccessRequester::isRequestAccepted; draws a new receiver id.
    QObject* isRequestAccepted(const SenderModel& sender,
                               std::function<void(Result<AccessAnswer>)> done) {
        return m_access.isRequestAccepted(sender, std::move(done));
    }
    // This receiver's id for the current transfer; none before the first access request.
    std::optional<int> id() const { return m_access.id(); }
    // Starts the transfer the sender approved: its text or its files (FileReceiver::receiveFiles,
    // TextReceiver::receiveText). Returns at once; `done` (optional) is called when it has ended.
    void receive(const SenderModel& sender, qint64 code, ShareType type, TransferDone done = {});
    // One download attempt of file `index`; see FileReceiver::getFile.
    void getFile(const QString& name, int index, const SenderModel& sender,
                 std::function<void(bool received)> done = {},
                 std::function<void()> answered = {}) {
        m_files.getFile(name, index, sender, std::move(done), std::move(answered));
    }
    // Progress reports still on their way; a program about to end waits for them (briefly)
    // so that the sender learns the transfer is complete.
    int pendingReports() const { return m_reports.pending(); }

Q_SIGNALS:
    // A download attempt of file `index` ended; `path` is where it was (or would have been)
    // written, `reason` why it was not received.
    void fileFinished(int index, bool received, const QString& path, const QString& reason);
    // A transfer started by receive() ended; `reason` says why when `ok` is false.
    void transferFinished(bool ok, const QString& reason);
    // Every progress report sent so far has been answered or has failed.
    void reportsSettled();
    // A received file could not be recorded in the history.
    void historyWriteFailed(const QString& reason);

private:
    // In the order they need each other: the reports carry the access request's id, the files
    // are reported.
    SenderFinder m_finder;
    AccessRequester m_access;
    ProgressReports m_reports;
    FileReceiver m_files;
    TextReceiver m_text;
};

} // namespace dravnel
