#include "services/send/skarvel_sender.h"

#include "controllers/receiver_data_controller.h"
#include "controllers/service_locator.h"
#include "methods/assets.h"
#include "methods/history.h"
#include "methods/network.h"
#include "methods/random_number.h"
#include "methods/transfer_state.h"
#include "models/share_error_model.h"
#include "platform/platform.h"
#include "services/files/file_methods.h"
#include "services/http/http_server.h"
#include "services/send/sender_request_handler.h"
#include "services/send/share_session.h"
#include "startup/startup.h"
#include "store/box.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

using json = nlohmann::ordered_json;

struct SenderState {
    QString serverAddress;
    QPointer<http::HttpServer> server;
    bool everStarted = false;
    QStringList fileList;
    qint64 randomSecretCode = 0;
    QByteArray avatar;
    QString skarvelURL;
    QString sharedText;
    QString boundAddress;
    quint16 boundPort = 0;
    ApprovalPrompt* prompt = nullptr;
    SenderNavigation* navigation = nullptr;
};

SenderState& state() {
    static SenderState instance;
    return instance;
}

json avatarArray(const QByteArray& bytes) {
    json array = json::array();
    for (const char byte : bytes)
        array.push_back(int(quint8(byte)));
    return array;
}

// A stopped server stays until its last download has ended, then goes.
void retire(http::HttpServer* server) {
    if (!server)
        return;
    QObject::connect(server, &http::HttpServer::drained, server, &QObject::deleteLater,
                     Qt::UniqueConnection);
    server->close();
}

void showSnackBar(const QString& text) {
    if (SenderNavigation* navigation = state().navigation)
        navigation->showSnackBar(text);
    else
        qInfo().noquote() << text;
}

void takeReport(const QVariantMap& report) {
    if (ServiceLocator::isRegistered<ReceiverDataController>())
        methods::processReceiversData(report);
    emit SkarvelSender::notifier().reportReceived(
        report.value(QStringLiteral("receiverID")).toString(), report);
}

// The user name and avatar from the store, or why they cannot be had.
std::variant<std::pair<QString, QByteArray>, QString> profile() {
    if (!store::Store::isOpen(startup::kBoxName))
        return QStringLiteral("The data store is not open");
    const store::Box& box = store::Store::box(startup::kBoxName);
    const auto text = [&box](const char* key) -> std::optional<QString> {
        const auto value = box.get(QString::fromLatin1(key));
        return value ? value->toText() : std::nullopt;
    };
    const std::optional<QString> username = text("username");
    if (!username)
        return QStringLiteral("No user name is stored");
    const std::optional<QString> avatarPath = text("avatarPath");
    if (!avatarPath)
        return QStringLiteral("No avatar is stored");
    std::optional<QByteArray> avatar = methods::loadAssetBytes(*avatarPath);
    if (!avatar)
        return QStringLiteral("Unable to load asset: %1").arg(*avatarPath);
    return std::pair{*username, std::move(*avatar)};
}

} // namespace

void SkarvelSender::setApprovalPrompt(ApprovalPrompt* prompt) {
    state().prompt = prompt;
}

void SkarvelSender::setNavigation(SenderNavigation* navigation) {
    state().navigation = navigation;
}

SenderNotifier& SkarvelSender::notifier() {
    static SenderNotifier instance;
    return instance;
}

void SkarvelSender::handleSharing(const QStringList& appList, bool isRawText,
                                  std::function<void()> done) {
    if (SenderNavigation* navigation = state().navigation)
        navigation->closeTopRoute();
    share(appList, isRawText, [isRawText, done = std::move(done)](const QVariantMap& outcome) {
        const ShareError error = ShareError::fromMap(outcome);
        if (error.hasErr)
            showSnackBar(error.errMsg.value_or(QString()));
        else if (SenderNavigation* navigation = state().navigation)
            navigation->openSharePage(isRawText);
        if (done)
            done();
    });
}

void SkarvelSender::share(const QStringList& appList, bool isRawText,
                          std::function<void(const QVariantMap&)> done) {
    if (isRawText) {
        assignIP();
        state().fileList = QStringList();
        done(startServer(state().fileList, false, true));
        return;
    }
    getFilesPath(appList, [appList, done = std::move(done)](bool anything) {
        if (!anything) {
            done(ShareError::noFileChosen());
            return;
        }
        assignIP();
        // Recorded before the server starts, so the files are in the history even when the
        // start then fails.
        if (const store::WriteResult error = methods::storeSentFileHistory(state().fileList))
            qWarning().noquote() << "Could not record the sent files:" << *error;
        done(startServer(state().fileList, !appList.isEmpty(), false));
    });
}

void SkarvelSender::getFilesPath(const QStringList& appList, std::function<void(bool)> done) {
    if (!appList.isEmpty()) {
        state().fileList = appList;
        done(true);
        return;
    }
    FileMethods::pickFiles([done = std::move(done)](QStringList paths) {
        state().fileList = std::move(paths);
        done(!state().fileList.isEmpty());
    });
}

void SkarvelSender::assignIP() {
    const QStringList addresses = methods::getIP();
    if (!addresses.isEmpty())
        state().serverAddress = addresses.first();
}

QVariantMap SkarvelSender::startServer(const QStringList& fileList, bool isApk, bool isRawText) {
    SenderState& s = state();
    if (s.serverAddress.isEmpty())
        return ShareError::noAddress();
    const QHostAddress address(s.serverAddress);
    if (address.isNull())
        return ShareError::serverFailed(QStringLiteral("Not an address: %1").arg(s.serverAddress));

    // One share at a time: an earlier server still listening would hold the port.
    retire(s.server);

    auto session = std::make_shared<ShareSession>();
    SenderRequestHandler handler(session, {[] { return state().prompt; }, &takeReport});
    auto* server = new http::HttpServer(handler, {}, QCoreApplication::instance());
    if (!server->listen(address, methods::servicePort())) {
        const QString error = server->errorString();
        delete server; // released, so a later share can bind again
        return ShareError::serverFailed(error);
    }
    auto owner = profile();
    if (const QString* error = std::get_if<QString>(&owner)) {
        delete server;
        return ShareError::serverFailed(*error);
    }
    auto& [username, avatar] = std::get<std::pair<QString, QByteArray>>(owner);

    session->address = s.serverAddress;
    session->port = server->serverPort();
    session->code = methods::getRandomNumber();
    session->fileList = fileList;
    session->isApk = isApk;
    session->isRawText = isRawText;
    session->sharedText = s.sharedText;

    json info;
    info["ip"] = server->serverAddress().toString().toStdString();
    info["port"] = server->serverPort();
    info["host"] = username.toStdString();
    info["os"] = Platform::instance().systemName().toStdString();
    info["version"] = Platform::instance().systemVersion().toStdString();
    info["files-count"] = fileList.size();
    info["avatar"] = avatarArray(avatar);
    info["type"] = session->type().toStdString();
    session->serverInfo =
        QByteArray::fromStdString(info.dump(-1, ' ', false, json::error_handler_t::replace));

    s.server = server;
    s.everStarted = true;
    s.randomSecretCode = session->code;
    s.avatar = avatar;
    s.boundAddress = server->serverAddress().toString();
    s.boundPort = server->serverPort();
    s.skarvelURL =
        QStringLiteral("http://%1:%2/dravnel-server").arg(s.serverAddress).arg(s.boundPort);
    emit notifier().shareStarted();
    return ShareError::started();
}

void SkarvelSender::closeServer() {
    SenderState& s = state();
    if (!s.everStarted) {
        showSnackBar(QStringLiteral("Server not started yet"));
        return;
    }
    const bool wasServing = isServing();
    retire(s.server);
    FileMethods::clearCache();
    if (wasServing)
        emit notifier().shareStopped();
}

SenderModel SkarvelSender::getServerInfo() {
    const SenderState& s = state();
    json info;
    info["ip"] = s.boundAddress.toStdString();
    info["port"] = s.boundPort;
    info["host"] = Platform::instance().hostName().toStdString();
    info["os"] = Platform::instance().systemName().toStdString();
    info["version"] = Platform::instance().systemVersion().toStdString();
    info["files-count"] = s.fileList.size();
    info["avatar"] = avatarArray(s.avatar);
    return SenderModel::fromJson(info).value_or(SenderModel{});
}

bool SkarvelSender::hasMultipleFiles() const {
    return state().fileList.size() > 1;
}

QString SkarvelSender::serverAddress() {
    return state().serverAddress;
}

QStringList SkarvelSender::fileList() {
    return state().fileList;
}

qint64 SkarvelSender::randomSecretCode() {
    return state().randomSecretCode;
}

QByteArray SkarvelSender::avatar() {
    return state().avatar;
}

QString SkarvelSender::skarvelURL() {
    return state().skarvelURL;
}

QString SkarvelSender::sharedText() {
    return state().sharedText;
}

void SkarvelSender::setSharedText(const QString& text) {
    state().sharedText = text;
}

bool SkarvelSender::isServing() {
    return state().server && state().server->isListening();
}

quint16 SkarvelSender::serverPort() {
    return state().boundPort;
}

void SkarvelSender::resetForTesting() {
    SenderState& s = state();
    delete s.server.data();
    s = SenderState{};
}

} // namespace dravnel
