#include "services/send/sender_service.h"

#include "app_data/app_data.h"
#include "controllers/receiver_data_controller.h"
#include "methods/assets.h"
#include "methods/history.h"
#include "methods/path_names.h"
#include "methods/random_number.h"
#include "models/share_error_model.h"
#include "platform/platform.h"
#include "services/files/file_methods.h"
#include "services/files/shared_files.h"
#include "services/http/http_server.h"
#include "services/send/approval_prompt.h"
#include "services/send/sender_navigation.h"
#include "services/send/sender_request_handler.h"
#include "services/send/share_session.h"
#include "services/service_hooks.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

using json = nlohmann::ordered_json;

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

struct Profile {
    QString username;
    QByteArray avatar;
};

// The user name and avatar from the store, or why they cannot be had.
Result<Profile> profile() {
    if (!app_data::box())
        return Error{QStringLiteral("The data store is not open")};
    const std::optional<QString> username = app_data::username();
    if (!username)
        return Error{QStringLiteral("No user name is stored")};
    const std::optional<QString> avatarPath = app_data::avatarPath();
    if (!avatarPath)
        return Error{QStringLiteral("No avatar is stored")};
    std::optional<QByteArray> avatar = methods::loadAssetBytes(*avatarPath);
    if (!avatar)
        return Error{QStringLiteral("Unable to load asset: %1").arg(*avatarPath)};
    return Profile{*username, std::move(*avatar)};
}

} // namespace

SenderService::SenderService(const ServiceHooks& hooks, ReceiverDataController* receivers,
                             QObject* parent)
    : QObject(parent)
    , m_hooks(hooks)
    , m_receivers(receivers) {}

// The servers are children of this object and go with it; connections still open are closed.
SenderService::~SenderService() = default;

void SenderService::showSnackBar(const QString& text) {
    if (SenderNavigation* navigation = m_hooks.navigation)
        navigation->showSnackBar(text);
    else
        qInfo().noquote() << text;
}

void SenderService::takeReport(const QString& receiverId, const ReceiverReport& report) {
    if (m_receivers)
        m_receivers->processReceiversData(receiverId, report);
    Q_EMIT reportReceived(receiverId, report);
}

void SenderService::handleSharing(const QStringList& appList, bool isRawText,
                                  std::function<void()> done) {
    if (SenderNavigation* navigation = m_hooks.navigation)
        navigation->closeTopRoute();
    share(appList, isRawText, [this, isRawText, done = std::move(done)](const ShareError& error) {
        if (error.hasErr)
            showSnackBar(error.errMsg.value_or(QString()));
        else if (SenderNavigation* navigation = m_hooks.navigation)
            navigation->openSharePage(isRawText);
        if (done)
            done();
    });
}

void SenderService::share(const QStringList& appList, bool isRawText,
                          std::function<void(const ShareError&)> done) {
    if (isRawText) {
        assignIP();
        m_fileList = QStringList();
        done(startServer(m_fileList, false, true));
        return;
    }
    getFilesPath(appList, [this, appList, done = std::move(done)](bool anything) {
        if (!anything) {
            done(ShareError::noFileChosen());
            return;
        }
        assignIP();
        // Recorded before the server starts, so the files are in the history even when the
        // start then fails.
        if (const Result<> recorded = methods::storeSentFileHistory(m_fileList); !recorded)
            qWarning().noquote() << "Could not record the sent files:" << recorded.error();
        done(startServer(m_fileList, !appList.isEmpty(), false));
    });
}

void SenderService::getFilesPath(const QStringList& appList, std::function<void(bool)> done) {
    if (!appList.isEmpty()) {
        m_fileList = appList;
        m_relativePaths.clear();
        done(true);
        return;
    }
    FileMethods::pickFiles(m_hooks.filePicker,
                           [self = QPointer(this), done = std::move(done)](QStringList paths) {
                               // A picker that answers after the program has shut its services
                               // down answers no one.
                               if (!self)
                                   return;
                               // A chosen folder shares its files, with their places in it.
                               SharedFiles shared = SharedFiles::expand(paths);
                               self->m_fileList = std::move(shared.paths);
                               self->m_relativePaths = std::move(shared.relativePaths);
                               done(!self->m_fileList.isEmpty());
                           });
}

void SenderService::assignIP() {
    const QStringList addresses = m_hooks.localAddresses();
    if (!addresses.isEmpty())
        m_serverAddress = addresses.first();
}

ShareError SenderService::startServer(const QStringList& fileList, bool isApk, bool isRawText) {
    if (m_serverAddress.isEmpty())
        return ShareError::noAddress();
    const QHostAddress address(m_serverAddress);
    if (address.isNull())
        return ShareError::serverFailed(QStringLiteral("Not an address: %1").arg(m_serverAddress));

    // One share at a time: an earlier server still listening would hold the port.
    retire(m_server);

    auto session = std::make_shared<ShareSession>();
    const QPointer<SenderService> self(this);
    SenderRequestHandler handler(
        session,
        {[self]() -> ApprovalPrompt* { return self ? self->m_hooks.approvalPrompt : nullptr; },
         [self](const sender_routes::ProgressReport& progress) {
             if (self)
                 self->takeReport(progress.receiverId, progress.report);
         }});
    auto* server = new http::HttpServer(handler, {}, this);
    if (!server->listen(address, m_hooks.servicePort())) {
        const QString error = server->errorString();
        delete server; // released, so a later share can bind again
        return ShareError::serverFailed(error);
    }
    const Result<Profile> owner = profile();
    if (!owner) {
        delete server;
        return ShareError::serverFailed(owner.error());
    }
    const QString& username = owner->username;
    const QByteArray& avatar = owner->avatar;

    session->address = m_serverAddress;
    session->port = server->serverPort();
    session->code = methods::getRandomNumber();
    session->fileList = fileList;
    if (!isApk && m_relativePaths.size() == fileList.size())
        session->relativePaths = m_relativePaths;
    else
        for (const QString& path : fileList)
            session->relativePaths.append(methods::localFileName(path));
    session->isApk = isApk;
    session->isRawText = isRawText;
    session->sharedText = m_sharedText;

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

    m_server = server;
    m_everStarted = true;
    m_randomSecretCode = session->code;
    m_avatar = avatar;
    m_boundAddress = server->serverAddress().toString();
    m_boundPort = server->serverPort();
    m_skarvelURL =
        QStringLiteral("http://%1:%2/dravnel-server").arg(m_serverAddress).arg(m_boundPort);
    Q_EMIT shareStarted();
    return ShareError::started();
}

void SenderService::closeServer() {
    if (!m_everStarted) {
        showSnackBar(QStringLiteral("Server not started yet"));
        return;
    }
    const bool wasServing = isServing();
    retire(m_server);
    FileMethods::clearCache();
    if (wasServing)
        Q_EMIT shareStopped();
}

SenderModel SenderService::getServerInfo() const {
    json info;
    info["ip"] = m_boundAddress.toStdString();
    info["port"] = m_boundPort;
    info["host"] = Platform::instance().hostName().toStdString();
    info["os"] = Platform::instance().systemName().toStdString();
    info["version"] = Platform::instance().systemVersion().toStdString();
    info["files-count"] = m_fileList.size();
    info["avatar"] = avatarArray(m_avatar);
    return SenderModel::fromJson(info).valueOr(SenderModel{});
}

bool SenderService::isServing() const {
    return m_server && m_server->isListening();
}

} // namespace dravnel
