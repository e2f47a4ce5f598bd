#pragma once

#include "common/result.h"
#include "models/sender_model.h"
#include "services/files/paths_info.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace dravnel {

class PeerExchange;
class PeerNetwork;
class PercentageController;
class ProgressReports;
class ReceivedHistoryWriter;
struct ServiceHooks;

// Receives the files of a transfer, one after another, into the shared per-file state of the
// PercentageController it was given, and records them in the received history. Downloads and
// requests under way are its children and end with it; a download that ends this way removes
// its partial file, and so do the parts kept for restarts.
class FileReceiver : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& reason)>;

    // Talks to senders over `network`, which outlives the receiver, and tells the sender how
    // the transfer goes through `reports`.
    FileReceiver(const ServiceHooks& hooks, PeerNetwork& network, PercentageController* progress,
                 ProgressReports& reports, QObject* parent = nullptr);
    ~FileReceiver() override;

    // Fetches the path list, then every file not cancelled, one after another, reporting each
    // to the sender, then the completion report; sets isFinished and totalTimeElapsed. `ok` is
    // false when the transfer stopped early (no path list, a malformed one, too many paths).
    void receiveFiles(const SenderModel& sender, qint64 code, Done done = {});
    // One download attempt of file `index` saved under a name made from `name`. Never fails:
    // a failed or cancelled attempt marks the file "cancelled" and removes its partial file.
    // `done` is called when the attempt has ended.
    // `answered` (optional) is called as soon as the file's whole answer is here, before the
    // file is moved into place and recorded.
    void getFile(const QString& name, int index, const SenderModel& sender,
                 std::function<void(bool received)> done = {}, std::function<void()> answered = {});

Q_SIGNALS:
    // A download attempt of file `index` ended; `path` is where it was (or would have been)
    // written, `reason` why it was not received.
    void fileFinished(int index, bool received, const QString& path, const QString& reason);
    // receiveFiles ended; `reason` says why when `ok` is false.
    void finished(bool ok, const QString& reason);
    // A received file could not be recorded in the history.
    void historyWriteFailed(const QString& reason);

private:
    struct Attempt;
    class Walk;
    // Where an attempt writes its file, and whether it continues a ".part" left there.
    struct Place {
        std::optional<QString> path;
        bool resume = false;
    };

    PercentageController& progress() const;
    bool isRunning(int index, const QObject* rows) const;
    void later(std::function<void()> work);
    Place placeFor(const QString& name, int index, const SenderModel& sender);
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
    ProgressReports& m_reports;
    std::optional<qint64> m_secretCode;
    std::optional<PathsInfo> m_pathsInfo;
    qint64 m_totalTime = 0;
    // Received files are recorded through it; transfers walking their files right now.
    ReceivedHistoryWriter* m_history;
    int m_transfersUnderWay = 0;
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
