/*
 * Gives the QML transfer tests control over the program's transfer services. ScriptedReceiver
 * stands in for the receiving side: it answers scans and typed addresses after short timers,
 * queues access requests until the test answers them, and records receive and getFile calls as
 * text. TransferSupport owns one ScriptedReceiver and installs it in AppServices with
 * scriptReceiver, then removes it with stopScriptingReceiver or reset. Its setters fill the
 * receiver fields that later callbacks copy. Other methods reach the engine through engine.call to
 * share on loopback or stop sharing, and write the shared progress state directly, as the receiver
 * service would.
 */
#include "transfer_support.h"

#include "app_services.h"
#include "services/access/approval_request.h"
#include "services/files/file_methods.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace dravnel::test {

QObject* ScriptedReceiver::scan(std::function<void(QList<SenderModel>)> done, QObject* parent) {
    // Every call is counted, including scans whose handle is later deleted before they answer.
    ++scans;
    // Answers a moment later, as a scan would; deleting the timer aborts it.
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(50);
    // The senders are copied when the scan starts, so a setSenders call made while a scan is
    // running does not change that scan's answer. The timer is also the connection's context, so
    // deleting it disconnects the lambda.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, found = senders, done] {
        // deleteLater rather than delete, because this runs inside the timer's own timeout signal.
        timer->deleteLater();
        done(found);
    });
    timer->start();
    return timer;
}

QObject* ScriptedReceiver::isRequestAccepted(const SenderModel&,
                                             std::function<void(AccessResult)> done) {
    // The handle is parented to the application rather than to the caller, so it lives until the
    // page deletes it or takeAccessRequest does. The QPointer in the request turns null when the
    // page deletes it.
    auto* handle = new QObject(QCoreApplication::instance());
    accessRequests.push_back({handle, std::move(done)});
    return handle;
}

std::optional<ScriptedReceiver::AccessRequest> ScriptedReceiver::takeAccessRequest() {
    // Requests whose handle the page already deleted are dropped here without ever being answered.
    while (!accessRequests.empty()) {
        AccessRequest request = std::move(accessRequests.front());
        accessRequests.pop_front();
        if (request.handle) {
            // The handle is deleted once its request is taken, since its application parent would
            // otherwise keep it alive.
            delete request.handle.data();
            return request;
        }
    }
    return std::nullopt;
}

int ScriptedReceiver::liveAccessRequests() const {
    // Dropped requests stay in the deque until takeAccessRequest skips them, so only non-null
    // handles are counted.
    return int(
        std::count_if(accessRequests.cbegin(), accessRequests.cend(),
                      [](const AccessRequest& request) { return !request.handle.isNull(); }));
}

void ScriptedReceiver::receive(const SenderModel&, qint64 code, ShareType type) {
    calls << QStringLiteral("receive %1 %2").arg(code).arg(shareTypeText(type));
}

void ScriptedReceiver::getFile(const QString& name, int index, const SenderModel&) {
    calls << QStringLiteral("getFile %1 %2").arg(name).arg(index);
}

void ScriptedReceiver::getFileNames(const SenderModel&,
                                    std::function<void(std::optional<QStringList>)> done) {
    // The zero-delay timer delivers the names asynchronously, like a reply. fileNames is copied at
    // call time, and a nullopt is passed through unchanged.
    QTimer::singleShot(0, [names = fileNames, done] { done(names); });
}

QObject* ScriptedReceiver::connectTo(const QString& typed,
                                     std::function<void(Result<SenderModel>)> done) {
    typedAddresses << typed;
    // Parented to the application and returned as the handle; deleting it before the 20 ms pass
    // means done never runs.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, sender = addressSender, error = addressError, done] {
                         timer->deleteLater();
                         // A set addressSender wins. Otherwise the answer is an Error carrying
                         // addressError, which may be empty.
                         if (sender)
                             done(*sender);
                         else
                             done(Error{error});
                     });
    timer->start();
    return timer;
}

void ScriptedReceiver::cancel(int index) {
    // Only indexes given a token by startAttempt have one; for any other index nothing happens.
    if (const CancelTokenPtr token = AppServices::current().percentage.cancelToken(index))
        token->cancel();
}

TransferSupport::TransferSupport(QObject* parent)
    : QObject(parent) {}

TransferSupport::~TransferSupport() = default;

void TransferSupport::reset() {
    // The share is stopped first, then AppServices stops pointing at m_receiver.
    stopSharing();
    AppServices::current().setReceiverActions(nullptr);
}

QString TransferSupport::writeFile(const QString& name, const QString& text) {
    // name may contain folders: "a/b.txt" creates folder a under the temporary directory first.
    const QString path = QDir(m_files.path()).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    // A failed write only warns; the path is returned either way.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

QString TransferSupport::readFile(const QString& path) const {
    QFile file(path);
    // An unreadable file gives an empty string, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TransferSupport::fileExists(const QString& path) const {
    return QFileInfo(path).isFile();
}

void TransferSupport::shareOnLoopback() {
    // The hooks belong to the engine, so they are set inside engine.call.
    AppServices::current().engine.call([](TransferEngine& engine) {
        engine.hooks().testAddresses = QStringList{QStringLiteral("127.0.0.1")};
        engine.hooks().testPort = 0;
    });
}

void TransferSupport::stopSharing() {
    AppServices::current().engine.call([](TransferEngine& engine) {
        if (engine.sender().isServing())
            engine.sender().closeServer();
        // Both hooks are cleared back to empty optionals, so later shares use network addresses
        // again.
        engine.hooks().testAddresses.reset();
        engine.hooks().testPort.reset();
    });
}

bool TransferSupport::isReceivingFromBrowser() const {
    return AppServices::current().engine.call(
        [](TransferEngine& engine) { return engine.browserUploads.isRunning(); });
}

bool TransferSupport::isServing() const {
    return AppServices::current().engine.call(
        [](TransferEngine& engine) { return engine.sender().isServing(); });
}

int TransferSupport::askApproval(const QString& receiverName, const QString& receiverOs) {
    return AppServices::current().ui.askApproval(
        receiverName, receiverOs, [this, receiverName](bool accepted) {
            m_answers << receiverName +
                             (accepted ? QStringLiteral(":true") : QStringLiteral(":false"));
        });
}

void TransferSupport::askApprovalOfShare(const QString& receiverName, const QString& receiverOs) {
    // Asked on the engine's thread, as the sender asks; the answer comes back here.
    EngineThread& engine = AppServices::current().engine;
    const auto answered = engine.toWindow<bool>(this, [this, receiverName](bool accepted) {
        m_answers << receiverName + (accepted ? QStringLiteral(":true") : QStringLiteral(":false"));
    });
    engine.call([&](TransferEngine& transfers) {
        transfers.hooks().approvalPrompt->ask(
            std::make_shared<ApprovalRequest>(receiverName, receiverOs, answered));
    });
}

void TransferSupport::scriptReceiver() {
    // A fresh receiver also clears queued requests, recorded calls, typed addresses and the scan
    // count.
    m_receiver = ScriptedReceiver();
    AppServices::current().setReceiverActions(&m_receiver);
}

void TransferSupport::stopScriptingReceiver() {
    AppServices::current().setReceiverActions(nullptr);
    // The receiver is cleared only after it is detached, so AppServices never sees the reset
    // object.
    m_receiver = ScriptedReceiver();
}

std::optional<SenderModel> TransferSupport::senderOf(const QVariant& information) {
    // The QML map is turned into JSON text and reparsed as ordered JSON, because
    // SenderModel::fromJson reads that type.
    const QByteArray json = QJsonDocument::fromVariant(information).toJson();
    const Result<SenderModel> sender =
        SenderModel::fromJson(nlohmann::ordered_json::parse(json.toStdString()));
    if (!sender) {
        qWarning("not a valid sender: %s", json.constData());
        return std::nullopt;
    }
    return *sender;
}

void TransferSupport::setSenders(const QVariantList& informations) {
    // Invalid entries are skipped with a warning, so the list can come out shorter than
    // informations.
    m_receiver.senders.clear();
    for (const QVariant& information : informations) {
        if (const auto sender = senderOf(information))
            m_receiver.senders << *sender;
    }
}

void TransferSupport::setAddressAnswer(const QVariantMap& information, const QString& error) {
    // An empty map selects the failure answer with error.
    m_receiver.addressSender =
        information.isEmpty() ? std::nullopt : senderOf(QVariant(information));
    m_receiver.addressError = error;
}

QVariant TransferSupport::makeSender(const QVariantMap& information) const {
    const auto sender = senderOf(information);
    // An invalid QVariant when the information does not parse.
    return sender ? QVariant::fromValue(*sender) : QVariant();
}

QVariantList TransferSupport::assetBytes(const QString& path) const {
    // The ":/" prefix reads from the Qt resource system. A missing asset gives an empty list.
    QFile file(QStringLiteral(":/") + path);
    QVariantList bytes;
    if (file.open(QIODevice::ReadOnly)) {
        // Casting through quint8 makes bytes above 127 come out as 128–255 instead of negative
        // numbers.
        for (const char byte : file.readAll())
            bytes << int(quint8(byte));
    }
    return bytes;
}

QString TransferSupport::textFilePath(const QString& typedName) const {
    const std::optional<QString> folder = FileMethods::getSaveDirectory();
    // An empty string when the platform has no save directory.
    return folder ? FileMethods::getTextFilePath(*folder, typedName) : QString();
}

void TransferSupport::answerAccess(bool accepted, int code, const QString& type) {
    auto request = m_receiver.takeAccessRequest();
    // With no live request pending, the answer is ignored.
    if (!request)
        return;
    AccessAnswer answer;
    answer.accepted = accepted;
    answer.code = code;
    // An empty type leaves answer.type unset, so the page sees no share type.
    if (!type.isEmpty())
        answer.type = shareTypeFromText(type);
    request->done(answer);
}

void TransferSupport::failAccess(const QString& reason) {
    if (auto request = m_receiver.takeAccessRequest())
        request->done(Error{reason});
}

void TransferSupport::setFileNames(const QVariant& names) {
    // A null or invalid value makes getFileNames pass nullopt.
    if (names.isNull() || !names.isValid())
        m_receiver.fileNames.reset();
    else
        m_receiver.fileNames = names.toStringList();
}

void TransferSupport::setFileState(int index, const QString& status, double percentage,
                                   bool cancelled, bool received) {
    static const QHash<QString, FileStatus> kStatuses = {
        {QStringLiteral("waiting"), FileStatus::Waiting},
        {QStringLiteral("downloading"), FileStatus::Downloading},
        {QStringLiteral("downloaded"), FileStatus::Downloaded},
        {QStringLiteral("cancelled"), FileStatus::Cancelled},
    };
    FileProgressModel& files = *AppServices::current().percentage.files();
    // An unknown word falls back to Waiting; for example, "paused" becomes Waiting.
    files.setFileStatus(index, kStatuses.value(status, FileStatus::Waiting));
    files.setPercentage(index, percentage);
    files.setCancelled(index, cancelled);
    files.setReceived(index, received);
}

void TransferSupport::setSavedPath(int index, const QString& path) {
    AppServices::current().percentage.files()->setSavedPath(index, path);
}

void TransferSupport::setEstimatedTime(const QString& text) {
    AppServices::current().percentage.setEstimatedTime(text);
}

void TransferSupport::setSpeeds(double speed, double minSpeed, double maxSpeed) {
    PercentageController& progress = AppServices::current().percentage;
    progress.setSpeed(speed);
    progress.setMinSpeed(minSpeed);
    progress.setMaxSpeed(maxSpeed);
}

void TransferSupport::setFinished(bool finished, int totalSeconds) {
    PercentageController& progress = AppServices::current().percentage;
    progress.setIsFinished(finished);
    progress.setTotalTimeElapsed(totalSeconds);
}

void TransferSupport::setRawText(const QString& text) {
    AppServices::current().rawText.setRawText(text);
}

void TransferSupport::startAttempt(int index) {
    // Creates the token for this index that cancel(index) later looks up.
    AppServices::current().percentage.newCancelToken(index);
}

bool TransferSupport::attemptCancelled(int index) const {
    const CancelTokenPtr token = AppServices::current().percentage.cancelToken(index);
    // false when no attempt was started for this index.
    return token && token->isCancelled();
}

} // namespace dravnel::test
