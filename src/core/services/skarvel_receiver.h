#pragma once

#include "models/sender_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

namespace dravnel {

class PeerRequest;
class SenderDiscovery;

// What the receiver did, for those who show it beyond the shared state (the CLI's lines,
// the desktop program's messages). One instance for the program: SkarvelReceiver::events().
class ReceiverEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A download attempt of file `index` ended; `path` is where it was (or would have been)
    // written, `reason` why it was not received.
    void fileFinished(int index, bool received, const QString& path, const QString& reason);
    // receiveFiles or receiveText ended; `reason` says why when `ok` is false.
    void transferFinished(bool ok, const QString& reason);
    // Every progress report sent so far has been answered or has failed.
    void reportsSettled();
};

// A host that accepted a probe on the service port.
struct ProbeHit {
    QString host;
    quint16 port = 0;
};

// The sender's answer to an access request.
struct AccessAnswer {
    bool accepted = false;
    qint64 code = -1;
    QString type = QStringLiteral("file"); // "raw_text" for a text share

    // Strict reading of the decoded answer: "accepted" a boolean, "code" a whole number,
    // "type" a text or missing. nullopt (and the reason in `error`) otherwise.
    static std::optional<AccessAnswer> fromJson(const nlohmann::ordered_json& object,
                                                QString* error = nullptr);
};

// The receiving side of a transfer: finding senders, asking one for access, and fetching its
// files or text into the shared transfer state. Everything runs on the one event loop; results
// arrive through the callbacks.
class SkarvelReceiver {
public:
    // --- discovery ---

    // Scans every local /24 network (from methods::getIP()) for senders; `done` gets them by
    // host number first and network second. The returned scan may be deleted to abort it.
    static SenderDiscovery* scan(std::function<void(QList<SenderModel>)> done,
                                 QObject* parent = nullptr);
    // The network prefix of each address ("192.168.1.7" gives "192.168.1"), same order,
    // duplicates kept.
    static QStringList getNetAddress(const QStringList& addresses);
    // One probe of `address` on the service port, bounded by 2500 ms.
    static void _connect(const QString& address, std::function<void(std::optional<ProbeHit>)> done);
    // Asks `host` for its server information (bounded by 3 s). Nothing when the host is no
    // sender: no answer, not a valid object, a wrongly typed field, or information that does
    // not describe the host that answered (another address, no usable port, an impossible
    // file count). Deleting the returned request aborts it without calling `done`.
    static PeerRequest* isSkarvelServer(const QString& host, const QString& port,
                                        std::function<void(std::optional<SenderModel>)> done,
                                        QObject* parent = nullptr);

    // The most files a sender may announce; more would only make us allocate per-file state.
    static constexpr qint64 kMaxFilesCount = 100000;

    // --- receiving ---
    // The transfer writes the registered PercentageController and RawTextController.

    // Asks the sender for access with the user's name, system and avatar, and waits (without a
    // time limit) for the person at the sender to decide. `done` gets the answer, or why there
    // is none (the sender is gone, the answer is malformed). Draws a new receiver id.
    // Returns the request under way, or nullptr when none could start (`done` then gets the
    // reason shortly): deleting it drops the request without calling `done`. It does not
    // belong to the caller, so a request outlives the screen that made it.
    static QObject*
    isRequestAccepted(const SenderModel& sender,
                      std::function<void(std::variant<AccessAnswer, QString>)> done);
    // Starts the transfer the sender approved: its text when `type` is "raw_text", otherwise
    // its files. Returns at once; `done` (optional) is called when it has ended.
    using TransferDone = std::function<void(bool ok, const QString& reason)>;
    static void receive(const SenderModel& sender, qint64 code, const QString& type,
                        TransferDone done = {});
    // Fetches the path list, then every file not cancelled, one after another, reporting each
    // to the sender, then the completion report; sets isFinished and totalTimeElapsed. `ok` is
    // false when the transfer stopped early (no path list, a malformed one, too many paths).
    static void receiveFiles(const SenderModel& sender, qint64 code, TransferDone done = {});
    // Fetches the shared text into RawTextController; `ok` false when it did not arrive.
    static void receiveText(const SenderModel& sender, qint64 code, TransferDone done = {});
    // One download attempt of file `index` saved under a name made from `name`. Never fails:
    // a failed or cancelled attempt marks the file "cancelled" and removes its partial file.
    // `done` is called when the attempt has ended.
    static void getFile(const QString& name, int index, const SenderModel& sender,
                        std::function<void(bool received)> done = {});
    // Reports progress to the sender (file `fileIndex` + 1, or "0" with isCompleted true);
    // the answer is not waited for.
    static void sendBackReceiverRealtimeData(const SenderModel& sender, int fileIndex = -1,
                                             bool isCompleted = true);

    // This receiver's id for the current transfer; none before the first access request.
    static std::optional<int> id();
    // Whole seconds of the files completed in the current transfer.
    static qint64 totalTime();
    // The access code used in the current transfer's file URLs.
    static std::optional<qint64> secretCode();

    static ReceiverEvents* events();
    // Progress reports still on their way; a program about to end waits for them (briefly)
    // so that the sender learns the transfer is complete.
    static int pendingReports();
};

} // namespace dravnel
