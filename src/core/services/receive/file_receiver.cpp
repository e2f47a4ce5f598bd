#include "services/receive/file_receiver.h"

#include "common/logging.h"
#include "controllers/percentage_controller.h"
#include "services/files/file_methods.h"
#include "services/http/peer_network.h"
#include "services/http/peer_request.h"
#include "services/receive/download_progress.h"
#include "services/receive/file_download.h"
#include "services/receive/progress_reports.h"
#include "services/receive/received_history_writer.h"
#include "services/service_hooks.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

namespace dravnel {

namespace {

constexpr int kIdleTimeoutMs = 30000;

} // namespace

// One download attempt's hold on its row of the shared per-file state.
struct FileReceiver::Attempt {
    Attempt(FileReceiver& receiver, int index, FileProgressModel* rows)
        : receiver(receiver)
        , index(index)
        , rows(rows) {}

    void succeed(const QString& path);
    void fail(const QString& path, const QString& reason, bool cancelled);
    void release();

    FileReceiver& receiver;
    int index;
    // Null once the per-file lists have been made afresh for another transfer: from then on
    // this attempt still ends (and records its file) but no longer writes a row.
    QPointer<FileProgressModel> rows;
};

void FileReceiver::Attempt::release() {
    auto& running = receiver.m_running;
    const auto it = running.find(index);
    if (it != running.end() && it->lock().get() == this)
        running.erase(it);
}

void FileReceiver::Attempt::succeed(const QString& path) {
    release();
    receiver.progress().setSpeed(0.0);
    if (rows) {
        rows->setSavedPath(index, path); // another name when someone took this one meanwhile
        rows->setReceived(index, true);
    }
    receiver.m_history->add(path);
    // A file fetched on its own (a restart) is recorded at once; a transfer's files together.
    if (receiver.m_transfersUnderWay == 0)
        receiver.m_history->flush();
    if (rows)
        rows->setFileStatus(index, FileStatus::Downloaded);
    Q_EMIT receiver.fileFinished(index, true, path, QString());
}

void FileReceiver::Attempt::fail(const QString& path, const QString& reason, bool cancelled) {
    release();
    receiver.progress().setSpeed(0.0);
    if (rows) {
        rows->setFileStatus(index, FileStatus::Cancelled);
        rows->setCancelled(index, true);
    }
    qCDebug(lcReceive).noquote() << (cancelled ? reason
                                               : QStringLiteral("The download request failed: ") +
                                                     reason);
    Q_EMIT receiver.fileFinished(index, false, path, reason);
}

// Walks the files of one transfer, one after another.
class FileReceiver::Walk : public std::enable_shared_from_this<Walk> {
public:
    Walk(FileReceiver& receiver, SenderModel sender, Done done)
        : m_receiver(receiver)
        , m_sender(std::move(sender))
        , m_done(std::move(done)) {
        ++m_receiver.m_transfersUnderWay;
    }

    void next() {
        FileReceiver& receiver = m_receiver;
        FileProgressModel& files = *receiver.progress().files();
        // The list is read afresh before every file.
        while (receiver.m_pathsInfo && m_index < receiver.m_pathsInfo->paths.size()) {
            const int index = m_index++;
            if (!files.isValidRow(index)) {
                stop(QStringLiteral("the sender lists more files (%1) than it announced (%2)")
                         .arg(receiver.m_pathsInfo->paths.size())
                         .arg(files.size()));
                return;
            }
            if (files.at(index).isCancelled)
                continue;
            // A restart has already brought this file in, or is fetching it right now.
            if (files.at(index).isReceived || receiver.isRunning(index, &files))
                continue;
            files.setFileStatus(index, FileStatus::Downloading);
            const auto name = receiver.m_pathsInfo->nameToFetch(index);
            if (!name) {
                stop(QStringLiteral("the package path \"%1\" has fewer than five pieces")
                         .arg(receiver.m_pathsInfo->paths.at(index)));
                return;
            }
            auto self = shared_from_this();
            receiver.getFile(
                *name, index, m_sender, [self](bool) { self->next(); },
                [self] { self->requestNextAhead(); });
            return;
        }
        if (receiver.m_pathsInfo && receiver.m_pathsInfo->cutShort) {
            stop(QStringLiteral("the sender lists more files than it announced (%1)")
                     .arg(files.size()));
            return;
        }
        receiver.m_reports.sendBackReceiverRealtimeData(m_sender);
        receiver.progress().setIsFinished(true);
        receiver.progress().setTotalTimeElapsed(
            int(std::min<qint64>(receiver.m_totalTime, INT_MAX)));
        finish(true, QString());
    }

    const SenderModel& sender() const { return m_sender; }

    // The file next() will fetch, asked for already while the one before is being recorded.
    void requestNextAhead() {
        FileReceiver& receiver = m_receiver;
        const FileProgressModel& files = *receiver.progress().files();
        for (int index = m_index;
             receiver.m_pathsInfo && index < receiver.m_pathsInfo->paths.size(); ++index) {
            if (!files.isValidRow(index))
                return;
            const FileProgressModel::Row& row = files.at(index);
            if (row.isCancelled || row.isReceived || receiver.isRunning(index, &files))
                continue;
            // A file with an earlier try of its own continues that try's part instead.
            if (row.savedPath.isEmpty() && receiver.m_pathsInfo->nameToFetch(index))
                receiver.requestAhead(index, m_sender);
            return;
        }
    }

    // The reason goes to the caller, which tells the user; it is not logged here as well.
    void stop(const QString& reason) { finish(false, reason); }

private:
    void finish(bool ok, const QString& reason) {
        m_receiver.dropRequestAhead();
        if (!m_finished) {
            m_finished = true;
            --m_receiver.m_transfersUnderWay;
        }
        // Before anyone hears of the end, so that the history already holds every file.
        m_receiver.m_history->flush();
        Q_EMIT m_receiver.finished(ok, reason);
        if (m_done)
            m_done(ok, reason);
    }

    FileReceiver& m_receiver;
    SenderModel m_sender;
    Done m_done;
    int m_index = 0;
    bool m_finished = false;
};

FileReceiver::FileReceiver(const ServiceHooks& hooks, PeerNetwork& network,
                           PercentageController* progress, ProgressReports& reports,
                           QObject* parent)
    : QObject(parent)
    , m_hooks(hooks)
    , m_network(network)
    , m_progress(progress)
    , m_reports(reports)
    , m_history(new ReceivedHistoryWriter(this)) {
    connect(m_history, &ReceivedHistoryWriter::writeFailed, this,
            &FileReceiver::historyWriteFailed);
    // The parts kept for restarting failed files go with the rows they belong to.
    if (m_progress)
        connect(m_progress->files(), &QAbstractItemModel::modelReset, this,
                &FileReceiver::removeKeptParts);
}

FileReceiver::~FileReceiver() {
    removeKeptParts();
}

PercentageController& FileReceiver::progress() const {
    Q_ASSERT_X(m_progress, "FileReceiver", "receiving needs a PercentageController");
    return *m_progress;
}

bool FileReceiver::isRunning(int index, const QObject* rows) const {
    const auto attempt = m_running.value(index).lock();
    return attempt && attempt->rows.data() == rows;
}

void FileReceiver::later(std::function<void()> work) {
    QTimer::singleShot(0, this, std::move(work));
}

void FileReceiver::receiveFiles(const SenderModel& sender, qint64 code, Done done) {
    m_totalTime = 0;
    m_reports.startTransfer();
    auto walk = std::make_shared<Walk>(*this, sender, std::move(done));
    const qsizetype maxPaths = PathsInfo::maxPathsOf(sender);
    PathsInfo::fetch(
        m_network, sender,
        [this, walk, code, maxPaths](Result<PathsInfo> info) {
            if (!info) {
                walk->stop(QStringLiteral("no list of paths: ") + info.error());
                return;
            }
            m_pathsInfo = std::move(*info);
            m_secretCode = code;
            m_relativePaths.clear();
            m_topFolders.clear();
            if (m_pathsInfo->isApk) {
                walk->next();
                return;
            }
            fetchRelativePaths(walk->sender(), maxPaths, [walk] { walk->next(); });
        },
        this);
}

FileReceiver::Place FileReceiver::placeFor(const QString& name, int index,
                                           const SenderModel& sender) {
    // An earlier try of this row, or a run that ended mid-file, may have left the file's
    // ".part": continue from there.
    const QString earlier = progress().files()->at(index).savedPath;
    const bool inFolder =
        m_relativePaths.size() > index && m_relativePaths.at(index).contains(QLatin1Char('/'));
    if (!earlier.isEmpty() && isResumable(earlier, index))
        return {earlier, true};
    const std::optional<QString> folder = m_hooks.saveDirectory();
    if (!folder)
        return {std::nullopt, false};
    if (inFolder) {
        // A file of a shared folder goes to its place in it; one whose place cannot be made
        // is saved flat.
        if (auto path =
                FileMethods::getSavePathInFolder(*folder, m_relativePaths.at(index), m_topFolders))
            return {std::move(path), false};
        return {FileMethods::getSavePath(*folder, name, sender), false};
    }
    if (auto interrupted = FileMethods::interruptedSavePath(*folder, name, sender);
        interrupted && isResumable(*interrupted, index))
        return {std::move(interrupted), true};
    return {FileMethods::getSavePath(*folder, name, sender), false};
}

void FileReceiver::getFile(const QString& name, int index, const SenderModel& sender,
                           std::function<void(bool received)> done,
                           std::function<void()> answered) {
    PercentageController& shared = progress();
    FileProgressModel& files = *shared.files();
    if (!files.isValidRow(index)) {
        qCDebug(lcReceive).noquote() << QStringLiteral("No file %1 in this transfer").arg(index);
        if (done)
            later([done] { done(false); });
        return;
    }
    const CancelTokenPtr token = shared.newCancelToken(index);
    auto attempt = std::make_shared<Attempt>(*this, index, &files);
    m_running.insert(index, attempt);

    const Place place = placeFor(name, index, sender);
    const std::optional<QString>& path = place.path;
    m_keptParts.remove(path.value_or(QString()));
    const Result<QUrl> url = fileUrl(sender, index);
    // A request sent ahead for this very file is read by its download, unless the download
    // continues a part (it asks for the rest) or the answer already began unheard.
    PeerExchange* ahead = nullptr;
    if (url && !place.resume && m_ahead.index == index && m_ahead.url == *url && m_ahead.exchange &&
        !*m_ahead.spoiled) {
        ahead = m_ahead.exchange;
        m_ahead = {};
    }
    dropRequestAhead();
    if (!path || !url) {
        if (ahead)
            ahead->deleteLater();
        if (path && !place.resume && QFileInfo(FileDownload::partPath(*path)).size() == 0)
            QFile::remove(FileDownload::partPath(*path)); // the empty part that held the name
        attempt->fail(path.value_or(QString()),
                      path ? url.error() : QStringLiteral("no folder to save into"), false);
        if (done)
            later([done] { done(false); });
        return;
    }
    files.setSavedPath(index, *path);

    m_reports.sendBackReceiverRealtimeData(sender, index, false);
    auto stopwatch = std::make_shared<QElapsedTimer>();
    stopwatch->start();
    files.setFileStatus(index, FileStatus::Downloading);

    auto* download =
        new FileDownload(m_network, *url, *path, m_hooks.downloadIdleTimeoutMs(), this);
    showDownloadProgress(*download, shared, index, [attempt] { return attempt->rows.data(); });
    download->setRetryWaits(m_hooks.downloadRetryWaitsMs());
    download->setResumeExisting(place.resume);
    download->setKeepPartOnFailure(true);
    download->adopt(ahead);
    if (answered)
        connect(download, &FileDownload::answerArrived, download, answered);
    connect(token.get(), &CancelToken::cancelRequested, download, &FileDownload::cancel);
    // Rows made afresh for another transfer are no longer this attempt's to write.
    connect(&files, &QAbstractItemModel::modelReset, download,
            [attempt] { attempt->rows = nullptr; });
    connect(download, &FileDownload::finished, download,
            [this, download, stopwatch, attempt, done = std::move(done)](bool ok, bool cancelled,
                                                                         const QString& reason) {
                download->deleteLater();
                const QString path = download->path();
                if (ok) {
                    m_totalTime += stopwatch->nsecsElapsed() / 1000 / 1000000;
                    stopwatch->invalidate();
                    attempt->succeed(path);
                } else {
                    // Kept for a restart until the rows are made afresh.
                    if (QFileInfo(FileDownload::partPath(path)).isFile())
                        m_keptParts.insert(path);
                    attempt->fail(path, reason, cancelled);
                }
                if (done)
                    done(ok);
            });
    download->start();
}

Result<QUrl> FileReceiver::fileUrl(const SenderModel& sender, int index) const {
    if (!m_secretCode)
        return Error{QStringLiteral("no access code")};
    return senderUrl(sender, QStringLiteral("/%1/%2").arg(*m_secretCode).arg(index),
                     m_hooks.servicePort());
}

void FileReceiver::requestAhead(int index, const SenderModel& sender) {
    dropRequestAhead();
    const Result<QUrl> url = fileUrl(sender, index);
    if (!url)
        return;
    auto spoiled = std::make_shared<bool>(false);
    m_ahead.index = index;
    m_ahead.url = *url;
    m_ahead.spoiled = spoiled;
    m_ahead.exchange = FileDownload::requestAhead(
        m_network, *url, [spoiled] { *spoiled = true; }, this);
}

void FileReceiver::dropRequestAhead() {
    if (PeerExchange* exchange = m_ahead.exchange.data())
        exchange->deleteLater();
    m_ahead = {};
}

void FileReceiver::fetchRelativePaths(const SenderModel& sender, qsizetype maxPaths,
                                      std::function<void()> then) {
    const Result<QUrl> url = senderUrl(sender, QStringLiteral("/dravnel-relative-paths"));
    if (!url) {
        later(std::move(then));
        return;
    }
    PeerRequestLimits limits;
    limits.idleTimeoutMs = kIdleTimeoutMs;
    limits.maxBodyBytes = PathsInfo::maxAnswerBytes(maxPaths);
    PeerRequest::get(
        m_network, *url, {}, limits,
        [this, maxPaths, then = std::move(then)](PeerAnswer answer) {
            // Other senders answer with their refusal text: the files are then saved flat.
            if (answer && m_pathsInfo) {
                Result<PathsInfo> relative = PathsInfo::parse(*answer, maxPaths);
                if (relative && !relative->cutShort &&
                    relative->paths.size() == m_pathsInfo->paths.size())
                    m_relativePaths = std::move(relative->paths);
            }
            then();
        },
        this);
}

bool FileReceiver::isResumable(const QString& path, int index) const {
    const QFileInfo finished(path);
    const QFileInfo part(FileDownload::partPath(path));
    if (finished.exists() || finished.isSymLink() || !part.isFile() || part.isSymLink())
        return false;
    // Never the part another attempt is writing right now.
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        const auto other = it->lock();
        if (it.key() != index && other && other->rows && other->rows->isValidRow(it.key()) &&
            other->rows->at(it.key()).savedPath == path)
            return false;
    }
    return true;
}

void FileReceiver::removeKeptParts() {
    for (const QString& path : std::as_const(m_keptParts))
        QFile::remove(FileDownload::partPath(path));
    m_keptParts.clear();
}

} // namespace dravnel
