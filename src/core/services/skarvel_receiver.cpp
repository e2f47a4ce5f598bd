// The receiving half of SkarvelReceiver: access request, file and text transfers, reports.
#include "services/skarvel_receiver.h"

#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/service_locator.h"
#include "methods/assets.h"
#include "methods/history.h"
#include "platform/platform.h"
#include "services/file_download.h"
#include "services/file_services.h"
#include "services/peer_file_names.h"
#include "services/peer_network.h"
#include "services/speed_sampler.h"
#include "startup/startup.h"
#include "store/box.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <memory>

namespace dravnel {

namespace {

// Time a paths list or text answer may go without a byte before it is given up.
constexpr int kIdleTimeoutMs = 30000;
// Used as the whole-request limit of a progress report, not an idle limit.
constexpr int kReportTimeoutMs = 30000;
constexpr qint64 kMaxAccessAnswerBytes = 64 * 1024;
// The paths list of a large share can be long, hence a far larger cap than the access answer's.
constexpr qint64 kMaxPathsAnswerBytes = 64 * 1024 * 1024;

// One download attempt's hold on its row of the shared per-file state.
struct Attempt {
    Attempt(int index, FileProgressModel* rows)
        : index(index)
        , rows(rows) {}

    void succeed(const QString& path);
    void fail(const QString& path, const QString& reason, bool cancelled);
    void release();

    // The file's row in the per-file lists, and its key in ReceiverState::running.
    int index;
    // Null once the per-file lists have been made afresh for another transfer: from then on
    // this attempt still ends (and records its file) but no longer writes a row.
    QPointer<FileProgressModel> rows;
};

// The class-level state of one receiver: one set for the whole program.
struct ReceiverState {
    // Set to a new random number below 10000 on every access request that gets a body; sent as
    // receiverID in reports, 0 while unset.
    std::optional<int> id;
    // Taken from the access answer's code and stored only once a paths list has arrived; each file
    // URL needs it.
    std::optional<qint64> secretCode;
    std::optional<PathsInfo> pathsInfo;
    // Whole seconds of completed downloads, summed by getFile and reset by receiveFiles.
    qint64 totalTime = 0;
    // Reports posted but not yet answered; reportsSettled is emitted when it falls back to 0.
    int pendingReports = 0;
    // The attempt running for each file, so the transfer does not fetch a file again while a
    // restart of it runs.
    QHash<int, std::weak_ptr<Attempt>> running;
};

// A function-local static, built on first use and shared by every receive.
ReceiverState& state() {
    static ReceiverState instance;
    return instance;
}

PercentageController& progress() {
    return ServiceLocator::get<PercentageController>();
}

// Null when the app's box is not open; callers then skip history and stored settings.
store::Box* appData() {
    if (!store::Store::isOpen(startup::kBoxName))
        return nullptr;
    return &store::Store::box(startup::kBoxName);
}

// nullopt when there is no box, no such key, or the value is not text.
std::optional<QString> storedText(const QString& key) {
    store::Box* box = appData();
    if (!box)
        return std::nullopt;
    const auto value = box->get(key);
    return value ? value->toText() : std::nullopt;
}

QString userName() {
    // Without a stored name, the host name plus " user", e.g. host "desk" gives "desk user".
    return storedText(QStringLiteral("username"))
        .value_or(Platform::instance().hostName() + QStringLiteral(" user"));
}

// A header value can never carry a line break or other control character: the name is the
// user's own text and must not be able to add headers of its own.
QByteArray headerValue(const QString& text) {
    // Works on UTF-8 bytes; bytes of multi-byte characters are all 0x80 or above, so only ASCII
    // controls and DEL become spaces.
    QByteArray value = text.toUtf8();
    for (char& c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    return value;
}

// The avatar as the list text the sender expects: "[137, 80, 78]".
QByteArray avatarListText() {
    const QString path =
        storedText(QStringLiteral("avatarPath")).value_or(QStringLiteral("assets/avatars/1.png"));
    const QByteArray bytes = methods::loadAssetBytes(path).value_or(QByteArray());
    QByteArray text;
    // At most three digits and ", " per byte, plus the brackets: for bytes 137 and 80 the text is
    // "[137, 80]".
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

void later(std::function<void()> work) {
    // Defers to the event loop, so a callback never runs before the call that was given it
    // returns.
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(work));
}

// The percentage goes to the file's own row only while that row exists in `rows`; speed figures
// are shared by the whole transfer and set only when the sampler says they changed.
void applyStep(const SpeedSampler::Step& step, const SpeedFigures& figures, int index,
               FileProgressModel* rows) {
    PercentageController& shared = progress();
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

void Attempt::release() {
    // Erases only its own entry: a newer attempt for the same index may already have replaced it,
    // and that one must stay marked as running.
    auto& running = state().running;
    const auto it = running.find(index);
    if (it != running.end() && it->lock().get() == this)
        running.erase(it);
}

void Attempt::succeed(const QString& path) {
    // Released first, so a transfer that asks isRunning from the done callback sees the file as no
    // longer running.
    release();
    PercentageController& shared = progress();
    shared.setSpeed(0.0);
    if (rows)
        rows->setReceived(index, true);
    // The file goes to the received history even when its row is no longer this attempt's to
    // write.
    if (store::Box* box = appData())
        methods::storeHistory(*box, path);
    if (rows)
        rows->setFileStatus(index, QStringLiteral("downloaded"));
    emit SkarvelReceiver::events()->fileFinished(index, true, path, QString());
}

void Attempt::fail(const QString& path, const QString& reason, bool cancelled) {
    release();
    progress().setSpeed(0.0);
    // Any failure, cancelled or not, marks the row cancelled, so FileTransfer::next skips the file
    // from then on.
    if (rows) {
        rows->setFileStatus(index, QStringLiteral("cancelled"));
        rows->setCancelled(index, true);
    }
    qDebug().noquote() << (cancelled ? reason
                                     : QStringLiteral("The download request failed: ") + reason);
    emit SkarvelReceiver::events()->fileFinished(index, false, path, reason);
}

bool isRunning(int index, const FileProgressModel* rows) {
    // A dead weak pointer or an attempt writing other rows (nulled by a reset) does not count as
    // running.
    const auto attempt = state().running.value(index).lock();
    return attempt && attempt->rows.data() == rows;
}

// Walks the files of one transfer, one after another.
class FileTransfer : public std::enable_shared_from_this<FileTransfer> {
public:
    // Held in a shared_ptr; each getFile callback captures it, which keeps the transfer alive
    // between files.
    FileTransfer(SenderModel sender, SkarvelReceiver::TransferDone done)
        : m_sender(std::move(sender))
        , m_done(std::move(done)) {}

    // Runs once per finished file: each getFile callback calls it again, so the files are fetched
    // one at a time in order.
    void next() {
        ReceiverState& receiver = state();
        FileProgressModel& files = *progress().files();
        // The list is read afresh before every file.
        while (receiver.pathsInfo && m_index < receiver.pathsInfo->paths.size()) {
            // The index moves on before any check, so a skipped or failed file is never visited
            // twice by this transfer.
            const int index = m_index++;
            // Each paths entry needs a row made for it when the transfer was announced; a longer
            // list stops the whole transfer.
            if (!files.isValidRow(index)) {
                stop(QStringLiteral("the sender lists more files (%1) than it announced (%2)")
                         .arg(receiver.pathsInfo->paths.size())
                         .arg(files.size()));
                return;
            }
            if (files.at(index).isCancelled)
                continue;
            // A restart has already brought this file in, or is fetching it right now.
            if (files.at(index).isReceived || isRunning(index, &files))
                continue;
            files.setFileStatus(index, QStringLiteral("downloading"));
            // nullopt stops the transfer rather than skipping the file.
            const auto name = receiver.pathsInfo->nameToFetch(index);
            if (!name) {
                stop(QStringLiteral("the package path \"%1\" has fewer than five pieces")
                         .arg(receiver.pathsInfo->paths.at(index)));
                return;
            }
            auto self = shared_from_this();
            // The received flag is ignored: a failed file was marked cancelled and the walk just
            // moves on.
            SkarvelReceiver::getFile(*name, index, m_sender, [self](bool) { self->next(); });
            return;
        }
        // The loop ends only when every listed file is done or skipped, or when there is no paths
        // list at all; the final report then goes out.
        SkarvelReceiver::sendBackReceiverRealtimeData(m_sender);
        progress().setIsFinished(true);
        // Clamped so a huge total of seconds cannot overflow the int the controller takes.
        progress().setTotalTimeElapsed(int(std::min<qint64>(receiver.totalTime, INT_MAX)));
        finish(true, QString());
    }

    void stop(const QString& reason) {
        qDebug().noquote() << QStringLiteral("The transfer stopped: ") + reason;
        finish(false, reason);
    }

private:
    // The event is emitted before the caller's own callback runs; both get the same outcome.
    void finish(bool ok, const QString& reason) {
        emit SkarvelReceiver::events()->transferFinished(ok, reason);
        if (m_done)
            m_done(ok, reason);
    }

    SenderModel m_sender;
    SkarvelReceiver::TransferDone m_done;
    int m_index = 0;
};

} // namespace

std::optional<AccessAnswer> AccessAnswer::fromJson(const nlohmann::ordered_json& object,
                                                   QString* error) {
    // Writes the reason only when the caller asked for it.
    const auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromUtf8(why);
        return std::nullopt;
    };
    AccessAnswer answer;
    const auto accepted = object.find("accepted");
    // "accepted" must be a JSON boolean; 1 or "true" is refused.
    if (accepted == object.end() || !accepted->is_boolean())
        return fail("the access answer has no \"accepted\" flag");
    answer.accepted = accepted->get<bool>();
    const auto code = object.find("code");
    if (code == object.end() || !code->is_number_integer())
        return fail("the access answer has no whole-number \"code\"");
    // An unsigned number above INT64_MAX would not fit qint64; e.g. 2^63 is refused rather than
    // wrapped.
    if (code->is_number_unsigned() && code->get<quint64>() > quint64(INT64_MAX))
        return fail("the access answer's \"code\" is out of range");
    answer.code = code->get<qint64>();
    const auto type = object.find("type");
    // "type" may be absent or null, leaving it empty; {"accepted":true,"code":1234} is valid.
    if (type != object.end() && !type->is_null()) {
        if (!type->is_string())
            return fail("the access answer's \"type\" is not a text");
        answer.type = QString::fromStdString(type->get<std::string>());
    }
    return answer;
}

ReceiverEvents* SkarvelReceiver::events() {
    // Made on first use and parented to the application; the QPointer brings a new one when the
    // old one was deleted.
    static QPointer<ReceiverEvents> instance;
    if (!instance)
        instance = new ReceiverEvents(QCoreApplication::instance());
    return instance;
}

std::optional<int> SkarvelReceiver::id() {
    return state().id;
}

qint64 SkarvelReceiver::totalTime() {
    return state().totalTime;
}

std::optional<qint64> SkarvelReceiver::secretCode() {
    return state().secretCode;
}

QObject*
SkarvelReceiver::isRequestAccepted(const SenderModel& sender,
                                   std::function<void(std::variant<AccessAnswer, QString>)> done) {
    QString error;
    // On a bad URL the error goes to `done` on the next turn of the event loop and no request
    // object is returned.
    const QUrl url = senderUrl(sender, QStringLiteral("/get-code"), false, &error);
    if (!url.isValid()) {
        later([done, error] { done(error); });
        return nullptr;
    }
    const PeerRequest::Headers headers = {
        {"receiver-name", headerValue(userName())},
        {"os", headerValue(Platform::instance().systemName())},
        {"avatar", avatarListText()},
    };
    // No idle or total time limit, only a body cap, because the answer waits on the sending user's
    // approval.
    PeerRequestLimits limits; // the person at the sender may take as long as they like
    limits.maxBodyBytes = kMaxAccessAnswerBytes;
    return PeerRequest::get(url, headers, limits, [done = std::move(done)](PeerAnswer answer) {
        if (!answer.body) {
            done(answer.error);
            return;
        }
        // A new id for every answered request, whatever the answer says.
        state().id = int(QRandomGenerator::global()->bounded(10000));
        QString error;
        std::optional<AccessAnswer> access;
        if (const auto object = decodePeerObject(*answer.body, &error))
            access = AccessAnswer::fromJson(*object, &error);
        if (access)
            done(*access);
        else
            done(error);
    });
}

void SkarvelReceiver::receive(const SenderModel& sender, qint64 code, const QString& type,
                              TransferDone done) {
    // Only the exact type "raw_text" takes the text path; any other type, empty included, receives
    // files.
    if (type == QLatin1String("raw_text"))
        receiveText(sender, code, std::move(done));
    else
        receiveFiles(sender, code, std::move(done));
}

void SkarvelReceiver::receiveFiles(const SenderModel& sender, qint64 code, TransferDone done) {
    // Reset before the request, so the seconds of a previous transfer never add to this one.
    state().totalTime = 0;
    auto transfer = std::make_shared<FileTransfer>(sender, std::move(done));
    QString error;
    const QUrl url = senderUrl(sender, QStringLiteral("/getpaths"), false, &error);
    if (!url.isValid()) {
        later([transfer, error] { transfer->stop(error); });
        return;
    }
    PeerRequestLimits limits;
    limits.idleTimeoutMs = kIdleTimeoutMs;
    limits.maxBodyBytes = kMaxPathsAnswerBytes;
    PeerRequest::get(url, {}, limits, [transfer, code](PeerAnswer answer) {
        QString error = answer.error;
        std::optional<PathsInfo> info;
        if (answer.body) {
            if (const auto object = decodePeerObject(*answer.body, &error))
                info = PathsInfo::fromJson(*object, &error);
        }
        // No body, bad JSON or a bad list stops the transfer; the previous pathsInfo and
        // secretCode are then left as they were.
        if (!info) {
            transfer->stop(QStringLiteral("no list of paths: ") + error);
            return;
        }
        state().pathsInfo = std::move(info);
        state().secretCode = code;
        transfer->next();
    });
}

void SkarvelReceiver::receiveText(const SenderModel& sender, qint64 code, TransferDone done) {
    const auto finish = [done](bool ok, const QString& reason) {
        if (!ok)
            qDebug().noquote() << QStringLiteral("The text did not arrive: ") + reason;
        emit events()->transferFinished(ok, reason);
        if (done)
            done(ok, reason);
    };
    QString error;
    // The code forms the path, e.g. code 1234 asks "/1234/text" on the service port.
    const QUrl url =
        senderUrl(sender, QStringLiteral("/%1/text").arg(code), /*servicePort=*/true, &error);
    if (!url.isValid()) {
        later([finish, error] { finish(false, error); });
        return;
    }
    PeerRequestLimits limits;
    limits.idleTimeoutMs = kIdleTimeoutMs;
    PeerRequest::get(url, {}, limits, [finish](PeerAnswer answer) {
        QString error = answer.error;
        std::optional<QString> text;
        if (answer.body) {
            if (const auto object = decodePeerObject(*answer.body, &error)) {
                const auto member = object->find("raw_text");
                // The answer must be an object whose "raw_text" is a string; anything else fails
                // with the matching error.
                if (member != object->end() && member->is_string())
                    text = QString::fromStdString(member->get<std::string>());
                else
                    error = QStringLiteral("the answer has no text \"raw_text\"");
            }
        }
        if (text)
            ServiceLocator::get<RawTextController>().setRawText(*text);
        finish(text.has_value(), text ? QString() : error);
    });
}

void SkarvelReceiver::getFile(const QString& name, int index, const SenderModel& sender,
                              std::function<void(bool received)> done) {
    PercentageController& shared = progress();
    FileProgressModel& files = *shared.files();
    // An index with no row fails without touching ReceiverState or any row.
    if (!files.isValidRow(index)) {
        qDebug().noquote() << QStringLiteral("No file %1 in this transfer").arg(index);
        if (done)
            later([done] { done(false); });
        return;
    }
    // The attempt is registered before the path and URL are checked, so even a failing attempt
    // counts as running until fail releases it.
    const CancelTokenPtr token = shared.newCancelToken(index);
    auto attempt = std::make_shared<Attempt>(index, &files);
    state().running.insert(index, attempt);

    const auto path = FileMethods::getSavePath(name, sender);
    QString error;
    const QUrl url =
        state().secretCode
            ? senderUrl(sender, QStringLiteral("/%1/%2").arg(*state().secretCode).arg(index),
                        /*servicePort=*/true, &error)
            : QUrl();
    if (!path || !url.isValid()) {
        // A save path that already holds an empty file is removed so no empty file is left behind.
        if (path && QFileInfo(*path).size() == 0)
            QFile::remove(*path);
        attempt->fail(path.value_or(QString()),
                      path ? (error.isEmpty() ? QStringLiteral("no access code") : error)
                           : QStringLiteral("no folder to save into"),
                      false);
        if (done)
            later([done] { done(false); });
        return;
    }
    files.setSavedPath(index, *path);

    auto stopwatch = std::make_shared<QElapsedTimer>();
    auto sampler = std::make_shared<SpeedSampler>();
    // Tells the sender which file starts, before the stopwatch runs.
    sendBackReceiverRealtimeData(sender, index, false);
    stopwatch->start();
    files.setFileStatus(index, QStringLiteral("downloading"));

    auto* download = new FileDownload(url, *path, QCoreApplication::instance());
    // The connection dies with the download, so a later cancel of this index cannot reach a
    // finished one.
    QObject::connect(token.get(), &CancelToken::cancelRequested, download, &FileDownload::cancel);
    // Rows made afresh for another transfer are no longer this attempt's to write.
    QObject::connect(&files, &QAbstractItemModel::modelReset, download,
                     [attempt] { attempt->rows = nullptr; });
    QObject::connect(download, &FileDownload::progress, download,
                     [stopwatch, sampler, attempt](qint64 received, qint64 total) {
                         PercentageController& shared = progress();
                         SpeedFigures figures{shared.speed(), shared.minSpeed(), shared.maxSpeed(),
                                              shared.estimatedTime()};
                         const auto step = sampler->onProgress(
                             received, total, stopwatch->nsecsElapsed() / 1000, figures);
                         applyStep(step, figures, attempt->index, attempt->rows);
                     });
    QObject::connect(download, &FileDownload::finished, download,
                     [download, stopwatch, attempt, path = *path,
                      done = std::move(done)](bool ok, bool cancelled, const QString& reason) {
                         // deleteLater, not delete: this runs inside the download's own finished
                         // signal.
                         download->deleteLater();
                         if (ok) {
                             // Nanoseconds to whole seconds, truncated: 2,700,000,000 ns adds 2.
                             state().totalTime += stopwatch->nsecsElapsed() / 1000 / 1000000;
                             stopwatch->invalidate();
                             attempt->succeed(path);
                         } else {
                             attempt->fail(path, reason, cancelled);
                         }
                         if (done)
                             done(ok);
                     });
    download->start();
}

void SkarvelReceiver::sendBackReceiverRealtimeData(const SenderModel& sender, int fileIndex,
                                                   bool isCompleted) {
    // A bad URL sends nothing and leaves pendingReports untouched.
    const QUrl url = senderUrl(sender, QStringLiteral("/receiver-data"), /*servicePort=*/true);
    if (!url.isValid())
        return;
    const PeerRequest::Headers headers = {
        {"receiverID", QByteArray::number(state().id.value_or(0))},
        {"os", headerValue(Platform::instance().systemName())},
        {"hostName", headerValue(userName())},
        {"currentFile", QByteArray::number(fileIndex + 1)},
        {"isCompleted", isCompleted ? QByteArray("true") : QByteArray("false")},
    };
    PeerRequestLimits limits;
    limits.totalTimeoutMs = kReportTimeoutMs;
    limits.maxBodyBytes = 64 * 1024;
    // Counted before posting and counted down on every answer, failed ones included, so
    // reportsSettled fires once all are answered.
    ++state().pendingReports;
    PeerRequest::postHeaders(url, headers, limits, [](PeerAnswer) {
        if (--state().pendingReports == 0)
            emit events()->reportsSettled();
    });
}

// 0 when no report is in flight.
int SkarvelReceiver::pendingReports() {
    return state().pendingReports;
}

} // namespace dravnel
