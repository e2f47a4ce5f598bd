#include "services/receive/receiver_service.h"

#include "app_data/app_data.h"
#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "methods/assets.h"
#include "methods/history.h"
#include "methods/network.h"
#include "platform/platform.h"
#include "services/files/file_methods.h"
#include "services/http/peer_network.h"
#include "services/http/peer_request.h"
#include "services/receive/file_download.h"
#include "services/receive/received_history_writer.h"
#include "services/receive/scan_diagnostics.h"
#include "services/receive/sender_discovery.h"
#include "services/receive/speed_sampler.h"
#include "services/receive/typed_address.h"
#include "services/service_hooks.h"
#include "store/box.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

constexpr int kIdleTimeoutMs = 30000;
constexpr int kReportTimeoutMs = 30000;
constexpr qint64 kMaxAccessAnswerBytes = 64 * 1024;

// A header value can never carry a line break or other control character: the name is the
// user's own text and must not be able to add headers of its own.
QByteArray headerValue(const QString& text) {
    QByteArray value = text.toUtf8();
    for (char& c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    return value;
}

// The avatar as the list text the sender expects: "[137, 80, 78]".
QByteArray avatarListText() {
    const QByteArray bytes =
        methods::loadAssetBytes(app_data::avatarPathOrDefault()).value_or(QByteArray());
    QByteArray text;
    text.reserve(bytes.size() * 5 + 2);
    text += '[';
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += QByteArray::number(static_cast<unsigned char>(bytes.at(i)));
    }
    text += ']';
    return text;
}

void applyStep(PercentageController& shared, const SpeedSampler::Step& step,
               const SpeedFigures& figures, int index, FileProgressModel* rows) {
    if (step.percentage && rows && rows->isValidRow(index))
        rows->setPercentage(index, *step.percentage);
    if (step.extremesChanged) {
        shared.setMaxSpeed(figures.maxSpeed);
        shared.setMinSpeed(figures.minSpeed);
    }
    if (step.speedChanged) {
        shared.setSpeed(figures.speed);
        shared.setEstimatedTime(figures.estimatedTime);
    }
}

} // namespace

// One download attempt's hold on its row of the shared per-file state.
struct ReceiverService::Attempt {
    Attempt(ReceiverService& service, int index, FileProgressModel* rows)
        : service(service)
        , index(index)
        , rows(rows) {}

    void succeed(const QString& path);
    void fail(const QString& path, const QString& reason, bool cancelled);
    void release();

    ReceiverService& service;
    int index;
    // Null once the per-file lists have been made afresh for another transfer: from then on
    // this attempt still ends (and records its file) but no longer writes a row.
    QPointer<FileProgressModel> rows;
};

void ReceiverService::Attempt::release() {
    auto& running = service.m_running;
    const auto it = running.find(index);
    if (it != running.end() && it->lock().get() == this)
        running.erase(it);
}

void ReceiverService::Attempt::succeed(const QString& path) {
    release();
    service.progress().setSpeed(0.0);
    if (rows) {
        rows->setSavedPath(index, path); // another name when someone took this one meanwhile
        rows->setReceived(index, true);
    }
    service.m_history->add(path);
    // A file fetched on its own (a restart) is recorded at once; a transfer's files together.
    if (service.m_transfersUnderWay == 0)
        service.m_history->flush();
    if (rows)
        rows->setFileStatus(index, FileStatus::Downloaded);
    Q_EMIT service.fileFinished(index, true, path, QString());
}

void ReceiverService::Attempt::fail(const QString& path, const QString& reason, bool cancelled) {
    release();
    service.progress().setSpeed(0.0);
    if (rows) {
        rows->setFileStatus(index, FileStatus::Cancelled);
        rows->setCancelled(index, true);
    }
    qDebug().noquote() << (cancelled ? reason
                                     : QStringLiteral("The download request failed: ") + reason);
    Q_EMIT service.fileFinished(index, false, path, reason);
}

// Walks the files of one transfer, one after another.
class ReceiverService::FileTransfer : public std::enable_shared_from_this<FileTransfer> {
public:
    FileTransfer(ReceiverService& service, SenderModel sender, TransferDone done)
        : m_service(service)
        , m_sender(std::move(sender))
        , m_done(std::move(done)) {
        ++m_service.m_transfersUnderWay;
    }

    void next() {
        ReceiverService& receiver = m_service;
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
        receiver.sendBackReceiverRealtimeData(m_sender);
        receiver.progress().setIsFinished(true);
        receiver.progress().setTotalTimeElapsed(
            int(std::min<qint64>(receiver.m_totalTime, INT_MAX)));
        finish(true, QString());
    }

    const SenderModel& sender() const { return m_sender; }

    // The file next() will fetch, asked for already while the one before is being recorded.
    void requestNextAhead() {
        ReceiverService& receiver = m_service;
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
        m_service.dropRequestAhead();
        if (!m_finished) {
            m_finished = true;
            --m_service.m_transfersUnderWay;
        }
        // Before anyone hears of the end, so that the history already holds every file.
        m_service.m_history->flush();
        Q_EMIT m_service.transferFinished(ok, reason);
        if (m_done)
            m_done(ok, reason);
    }

    ReceiverService& m_service;
    SenderModel m_sender;
    TransferDone m_done;
    int m_index = 0;
    bool m_finished = false;
};

ReceiverService::ReceiverService(const ServiceHooks& hooks, PeerNetwork& network,
                                 PercentageController* progress, RawTextController* rawText,
                                 QObject* parent)
    : QObject(parent)
    , m_hooks(hooks)
    , m_network(network)
    , m_progress(progress)
    , m_rawText(rawText)
    , m_history(new ReceivedHistoryWriter(this)) {
    connect(m_history, &ReceivedHistoryWriter::writeFailed, this,
            &ReceiverService::historyWriteFailed);
    // The parts kept for restarting failed files go with the rows they belong to.
    if (m_progress)
        connect(m_progress->files(), &QAbstractItemModel::modelReset, this,
                &ReceiverService::removeKeptParts);
}

// Scans, downloads and requests are children of this object and end with it; a download that
// ends this way removes its partial file, and so do the parts kept for restarts.
ReceiverService::~ReceiverService() {
    removeKeptParts();
}

PercentageController& ReceiverService::progress() const {
    Q_ASSERT_X(m_progress, "ReceiverService", "receiving needs a PercentageController");
    return *m_progress;
}

bool ReceiverService::isRunning(int index, const QObject* rows) const {
    const auto attempt = m_running.value(index).lock();
    return attempt && attempt->rows.data() == rows;
}

void ReceiverService::later(std::function<void()> work) {
    QTimer::singleShot(0, this, std::move(work));
}

SenderDiscovery* ReceiverService::scan(std::function<void(QList<SenderModel>)> done,
                                       QObject* parent) {
    auto* discovery = new SenderDiscovery(m_network, m_hooks.servicePort(), parent ? parent : this);
    connect(discovery, &SenderDiscovery::finished, discovery,
            [this, discovery, done = std::move(done)](const QList<SenderModel>& senders) {
                discovery->deleteLater();
                m_lastScanReport = discovery->report();
                if (done)
                    done(senders);
            });
    m_lastScanAddresses = m_hooks.localAddresses();
    discovery->start(m_lastScanAddresses);
    return discovery;
}

QStringList ReceiverService::lastScanDiagnostics() const {
    return scanDiagnostics(m_lastScanReport, m_lastScanAddresses, methods::allAddresses(),
                           m_hooks.servicePort());
}

QObject* ReceiverService::connectTo(const QString& typed,
                                    std::function<void(Result<SenderModel>)> done) {
    const Result<TypedAddress> address = parseTypedAddress(typed, m_hooks.servicePort());
    if (!address) {
        later([done, error = Error{address.error()}] { done(error); });
        return nullptr;
    }
    const QString where = QStringLiteral("%1:%2").arg(address->host).arg(address->port);
    constexpr int timeoutMs = SenderDiscovery::kInformationTimeoutMs;
    return askServerInformation(
        m_network, address->host, address->port, timeoutMs,
        [where, done = std::move(done)](InformationOutcome outcome) {
            switch (outcome.verdict) {
            case HostVerdict::Sender:
                done(std::move(*outcome.sender));
                return;
            case HostVerdict::NoAnswer:
                done(Error{QStringLiteral("No answer from %1 within %2 s: is Dravnel sharing "
                                          "there, and does its firewall allow incoming TCP "
                                          "port %3?")
                               .arg(where)
                               .arg(timeoutMs / 1000)
                               .arg(where.section(QLatin1Char(':'), 1))});
                return;
            case HostVerdict::NotASender:
            case HostVerdict::InvalidAnswer:
                done(Error{QStringLiteral("%1 is %2 (%3).")
                               .arg(where,
                                    outcome.verdict == HostVerdict::NotASender
                                        ? QStringLiteral("not a Dravnel sender")
                                        : QStringLiteral("no valid Dravnel sender"),
                                    outcome.detail.left(120))});
                return;
            }
        },
        this);
}

void ReceiverService::probe(const QString& address,
                            std::function<void(std::optional<ProbeHit>)> done) {
    probeHost(address, m_hooks.servicePort(), SenderDiscovery::kProbeTimeoutMs, std::move(done),
              this);
}

QObject* ReceiverService::isRequestAccepted(const SenderModel& sender,
                                            std::function<void(Result<AccessAnswer>)> done) {
    const Result<QUrl> url = senderUrl(sender, QStringLiteral("/get-code"));
    if (!url) {
        later([done, error = Error{url.error()}] { done(error); });
        return nullptr;
    }
    const PeerRequest::Headers headers = {
        {"receiver-name", headerValue(app_data::usernameOrDefault())},
        {"os", headerValue(Platform::instance().systemName())},
        {"avatar", avatarListText()},
    };
    PeerRequestLimits limits; // the person at the sender may take as long as they like
    limits.maxBodyBytes = kMaxAccessAnswerBytes;
    return PeerRequest::get(
        m_network, *url, headers, limits,
        [this, done = std::move(done)](PeerAnswer answer) {
            if (!answer) {
                done(Error{answer.error()});
                return;
            }
            // A new id for every answered request, whatever the answer says.
            m_id = int(QRandomGenerator::global()->bounded(10000));
            const Result<nlohmann::ordered_json> object = decodePeerObject(*answer);
            if (!object) {
                done(Error{object.error()});
                return;
            }
            done(AccessAnswer::fromJson(*object));
        },
        this);
}

void ReceiverService::receive(const SenderModel& sender, qint64 code, ShareType type,
                              TransferDone done) {
    if (type == ShareType::RawText)
        receiveText(sender, code, std::move(done));
    else
        receiveFiles(sender, code, std::move(done));
}

void ReceiverService::receiveFiles(const SenderModel& sender, qint64 code, TransferDone done) {
    m_totalTime = 0;
    m_reportIdentity.clear();
    auto transfer = std::make_shared<FileTransfer>(*this, sender, std::move(done));
    const Result<QUrl> url = senderUrl(sender, QStringLiteral("/getpaths"));
    if (!url) {
        later([transfer, error = url.error()] { transfer->stop(error); });
        return;
    }
    PeerRequestLimits limits;
    limits.idleTimeoutMs = kIdleTimeoutMs;
    // Bounded by what the announced files can need, and read without building a tree.
    const qsizetype maxPaths = PathsInfo::maxPathsOf(sender);
    limits.maxBodyBytes = PathsInfo::maxAnswerBytes(maxPaths);
    PeerRequest::get(
        m_network, *url, {}, limits,
        [this, transfer, code, maxPaths](PeerAnswer answer) {
            Result<PathsInfo> info = [&]() -> Result<PathsInfo> {
                if (!answer)
                    return Error{answer.error()};
                return PathsInfo::parse(*answer, maxPaths);
            }();
            if (!info) {
                transfer->stop(QStringLiteral("no list of paths: ") + info.error());
                return;
            }
            m_pathsInfo = std::move(*info);
            m_secretCode = code;
            m_relativePaths.clear();
            m_topFolders.clear();
            if (m_pathsInfo->isApk) {
                transfer->next();
                return;
            }
            fetchRelativePaths(transfer->sender(), maxPaths, [transfer] { transfer->next(); });
        },
        this);
}

void ReceiverService::receiveText(const SenderModel& sender, qint64 code, TransferDone done) {
    const auto finish = [this, done](bool ok, const QString& reason) {
        if (!ok)
            qDebug().noquote() << QStringLiteral("The text did not arrive: ") + reason;
        Q_EMIT transferFinished(ok, reason);
        if (done)
            done(ok, reason);
    };
    const Result<QUrl> url =
        senderUrl(sender, QStringLiteral("/%1/text").arg(code), m_hooks.servicePort());
    if (!url) {
        later([finish, error = url.error()] { finish(false, error); });
        return;
    }
    PeerRequestLimits limits;
    limits.idleTimeoutMs = kIdleTimeoutMs;
    PeerRequest::get(
        m_network, *url, {}, limits,
        [this, finish](PeerAnswer answer) {
            const Result<QString> text = [&]() -> Result<QString> {
                if (!answer)
                    return Error{answer.error()};
                const Result<nlohmann::ordered_json> object = decodePeerObject(*answer);
                if (!object)
                    return Error{object.error()};
                const auto member = object->find("raw_text");
                if (member == object->end() || !member->is_string())
                    return Error{QStringLiteral("the answer has no text \"raw_text\"")};
                return QString::fromStdString(member->get<std::string>());
            }();
            if (text) {
                Q_ASSERT_X(m_rawText, "ReceiverService", "a text needs a RawTextController");
                m_rawText->setRawText(*text);
            }
            finish(text.ok(), text ? QString() : text.error());
        },
        this);
}

void ReceiverService::getFile(const QString& name, int index, const SenderModel& sender,
                              std::function<void(bool received)> done,
                              std::function<void()> answered) {
    PercentageController& shared = progress();
    FileProgressModel& files = *shared.files();
    if (!files.isValidRow(index)) {
        qDebug().noquote() << QStringLiteral("No file %1 in this transfer").arg(index);
        if (done)
            later([done] { done(false); });
        return;
    }
    const CancelTokenPtr token = shared.newCancelToken(index);
    auto attempt = std::make_shared<Attempt>(*this, index, &files);
    m_running.insert(index, attempt);

    // An earlier try of this row, or a run that ended mid-file, may have left the file's
    // ".part": continue from there.
    std::optional<QString> path;
    bool resume = false;
    const QString earlier = files.at(index).savedPath;
    const bool inFolder =
        m_relativePaths.size() > index && m_relativePaths.at(index).contains(QLatin1Char('/'));
    if (!earlier.isEmpty() && isResumable(earlier, index)) {
        path = earlier;
        resume = true;
    } else if (inFolder) {
        // A file of a shared folder goes to its place in it; one whose place cannot be made
        // is saved flat.
        path = FileMethods::getSavePathInFolder(m_relativePaths.at(index), m_topFolders);
        if (!path)
            path = FileMethods::getSavePath(name, sender);
    } else if (const auto interrupted = FileMethods::interruptedSavePath(name, sender);
               interrupted && isResumable(*interrupted, index)) {
        path = interrupted;
        resume = true;
    } else {
        path = FileMethods::getSavePath(name, sender);
    }
    m_keptParts.remove(path.value_or(QString()));
    const Result<QUrl> url = fileUrl(sender, index);
    // A request sent ahead for this very file is read by its download, unless the download
    // continues a part (it asks for the rest) or the answer already began unheard.
    PeerExchange* ahead = nullptr;
    if (url && !resume && m_ahead.index == index && m_ahead.url == *url && m_ahead.exchange &&
        !*m_ahead.spoiled) {
        ahead = m_ahead.exchange;
        m_ahead = {};
    }
    dropRequestAhead();
    if (!path || !url) {
        if (ahead)
            ahead->deleteLater();
        if (path && !resume && QFileInfo(FileDownload::partPath(*path)).size() == 0)
            QFile::remove(FileDownload::partPath(*path)); // the empty part that held the name
        attempt->fail(path.value_or(QString()),
                      path ? url.error() : QStringLiteral("no folder to save into"), false);
        if (done)
            later([done] { done(false); });
        return;
    }
    files.setSavedPath(index, *path);

    auto stopwatch = std::make_shared<QElapsedTimer>();
    // The speed of each try is measured from where that try started.
    struct Try {
        SpeedSampler sampler;
        QElapsedTimer clock;
        qint64 from = -1;
    };
    auto current = std::make_shared<Try>();
    sendBackReceiverRealtimeData(sender, index, false);
    stopwatch->start();
    current->clock.start();
    files.setFileStatus(index, FileStatus::Downloading);

    auto* download =
        new FileDownload(m_network, *url, *path, m_hooks.downloadIdleTimeoutMs(), this);
    download->setRetryWaits(m_hooks.downloadRetryWaitsMs());
    download->setResumeExisting(resume);
    download->setKeepPartOnFailure(true);
    download->adopt(ahead);
    if (answered)
        connect(download, &FileDownload::answerArrived, download, answered);
    connect(token.get(), &CancelToken::cancelRequested, download, &FileDownload::cancel);
    // Rows made afresh for another transfer are no longer this attempt's to write.
    connect(&files, &QAbstractItemModel::modelReset, download,
            [attempt] { attempt->rows = nullptr; });
    connect(download, &FileDownload::reconnecting, download,
            [this, attempt, current](int tryNumber, int waitMs, const QString& reason) {
                qDebug().noquote() << QStringLiteral("Reconnecting (try %1, in %2 ms): %3")
                                          .arg(tryNumber)
                                          .arg(waitMs)
                                          .arg(reason);
                *current = Try{};
                current->clock.start();
                progress().setSpeed(0.0);
                if (attempt->rows)
                    attempt->rows->setReconnecting(attempt->index, true);
            });
    connect(download, &FileDownload::progress, download,
            [this, download, current, attempt](qint64 received, qint64 total) {
                if (attempt->rows && attempt->rows->isValidRow(attempt->index) &&
                    attempt->rows->at(attempt->index).reconnecting)
                    attempt->rows->setReconnecting(attempt->index, false);
                if (current->from < 0)
                    current->from = download->requestedFrom();
                const qint64 from = std::min(current->from, received);
                PercentageController& shared = progress();
                SpeedFigures figures{shared.speed(), shared.minSpeed(), shared.maxSpeed(),
                                     shared.estimatedTime()};
                auto step =
                    current->sampler.onProgress(received - from, total < 0 ? total : total - from,
                                                current->clock.nsecsElapsed() / 1000, figures);
                // The percentage is of the whole file, whatever this try started from.
                if (total > 0)
                    step.percentage = SpeedSampler::percentageOf(received, total);
                applyStep(shared, step, figures, attempt->index, attempt->rows);
            });
    connect(download, &FileDownload::finished, download,
            [this, download, stopwatch, attempt, done = std::move(done)](bool ok, bool cancelled,
                                                                         const QString& reason) {
                download->deleteLater();
                const QString path = download->path();
                if (attempt->rows && attempt->rows->isValidRow(attempt->index))
                    attempt->rows->setReconnecting(attempt->index, false);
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

Result<QUrl> ReceiverService::fileUrl(const SenderModel& sender, int index) const {
    if (!m_secretCode)
        return Error{QStringLiteral("no access code")};
    return senderUrl(sender, QStringLiteral("/%1/%2").arg(*m_secretCode).arg(index),
                     m_hooks.servicePort());
}

void ReceiverService::requestAhead(int index, const SenderModel& sender) {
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

void ReceiverService::dropRequestAhead() {
    if (PeerExchange* exchange = m_ahead.exchange.data())
        exchange->deleteLater();
    m_ahead = {};
}

void ReceiverService::fetchRelativePaths(const SenderModel& sender, qsizetype maxPaths,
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

bool ReceiverService::isResumable(const QString& path, int index) const {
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

void ReceiverService::removeKeptParts() {
    for (const QString& path : std::as_const(m_keptParts))
        QFile::remove(FileDownload::partPath(path));
    m_keptParts.clear();
}

void ReceiverService::sendBackReceiverRealtimeData(const SenderModel& sender, int fileIndex,
                                                   bool isCompleted) {
    const Result<QUrl> url =
        senderUrl(sender, QStringLiteral("/receiver-data"), m_hooks.servicePort());
    if (!url)
        return;
    // Who we are is looked up once per transfer, not for each of its files.
    if (m_reportIdentity.isEmpty()) {
        m_reportIdentity = {
            {"os", headerValue(Platform::instance().systemName())},
            {"hostName", headerValue(app_data::usernameOrDefault())},
        };
    }
    const PeerRequest::Headers headers = {
        {"receiverID", QByteArray::number(m_id.value_or(0))},
        m_reportIdentity.at(0),
        m_reportIdentity.at(1),
        {"currentFile", QByteArray::number(fileIndex + 1)},
        {"isCompleted", isCompleted ? QByteArray("true") : QByteArray("false")},
    };
    Report report{*url, headers, isCompleted};
    if (!m_reportOnItsWay) {
        postReport(std::move(report));
        return;
    }
    // Each report travels on a connection of its own choosing: sent side by side, a later one
    // could overtake an earlier one (the completion the last file's report).
    if (!isCompleted && !m_waitingReports.isEmpty() && !m_waitingReports.last().completion)
        m_waitingReports.last() = std::move(report);
    else
        m_waitingReports.append(std::move(report));
}

void ReceiverService::postReport(Report report) {
    PeerRequestLimits limits;
    limits.totalTimeoutMs = kReportTimeoutMs;
    limits.maxBodyBytes = 64 * 1024;
    m_reportOnItsWay = true;
    PeerRequest::postHeaders(
        m_network, report.url, report.headers, limits,
        [this](PeerAnswer) {
            m_reportOnItsWay = false;
            if (!m_waitingReports.isEmpty()) {
                postReport(m_waitingReports.takeFirst());
                return;
            }
            Q_EMIT reportsSettled();
        },
        this);
}

} // namespace dravnel
