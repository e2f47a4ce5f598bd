/*
 * Runs the sending side of a share. It gathers the files or the text, chooses the addresses to
 * serve on, starts one HTTP server with a fresh access code and a session describing the share,
 * and stops it again. share() is the entry point; it may wait for a file picker, then calls
 * assignIP and startServer in that order, since startServer needs the address assignIP picks.
 * Progress reports from the request handler come back through takeReport to the receivers
 * controller. A stopped server is closed and deleted once its downloads drain.
 */
#include "services/send/sender_service.h"

#include "app_data/app_data.h"
#include "common/logging.h"
#include "controllers/receiver_data_controller.h"
#include "methods/assets.h"
#include "methods/history.h"
#include "methods/network.h"
#include "methods/path_names.h"
#include "methods/random_number.h"
#include "models/share_error_model.h"
#include "platform/platform.h"
#include "services/access/approval_prompt.h"
#include "services/files/file_methods.h"
#include "services/files/shared_files.h"
#include "services/http/http_server.h"
#include "services/send/sender_request_handler.h"
#include "services/send/share_session.h"
#include "services/service_hooks.h"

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
    // UniqueConnection keeps a server retired twice from getting a second delete connection. The
    // connection comes before close, so a drained signal from within close would not be missed.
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
    // Each step names what is missing and the first failure wins; startServer turns the message
    // into a server failure.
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

void SenderService::takeReport(const sender_routes::ProgressReport& progress) {
    // Every report, whether sent by a receiver or seen by the sender, updates the controller when
    // one was given. Only receivers' own reports are signalled.
    if (m_receivers)
        m_receivers->processReceiversData(progress.receiverId, progress.report,
                                          progress.filesReceived);
    if (progress.fromReport)
        Q_EMIT reportReceived(progress.receiverId, progress.report, progress.filesReceived);
}

void SenderService::share(const QStringList& appList, bool isRawText,
                          std::function<void(const ShareError&)> done) {
    // Whoever asked hears the outcome; anyone else listening hears a failure too.
    done = [this, done = std::move(done)](const ShareError& outcome) {
        if (outcome.hasErr)
            Q_EMIT shareFailed(outcome.errMsg.value_or(QString()));
        if (done)
            done(outcome);
    };
    if (isRawText) {
        // A text share has no files, so the list is emptied and the session counts none.
        assignIP();
        m_fileList = QStringList();
        done(startServer(m_fileList, false, true));
        return;
    }
    // Files may be chosen asynchronously, so the outcome reaches done only from this callback.
    getFilesPath(appList, [this, appList, done = std::move(done)](bool anything) {
        if (!anything) {
            done(ShareError::noFileChosen());
            return;
        }
        assignIP();
        // Recorded before the server starts, so the files are in the history even when the
        // start then fails.
        if (const Result<> recorded = methods::storeSentFileHistory(m_fileList); !recorded) {
            qCWarning(lcSend).noquote() << "Could not record the sent files:" << recorded.error();
            Q_EMIT historyWriteFailed(recorded.error());
        }
        // A list passed in by the caller is shared with isApk set.
        done(startServer(m_fileList, !appList.isEmpty(), false));
    });
}

void SenderService::getFilesPath(const QStringList& appList, std::function<void(bool)> done) {
    if (!appList.isEmpty()) {
        // Paths given by the caller carry no folder structure, so the relative paths of an earlier
        // pick are cleared.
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
                               // An empty result reports false, which share turns into
                               // noFileChosen.
                               done(!self->m_fileList.isEmpty());
                           });
}

void SenderService::assignIP() {
    QStringList addresses = m_hooks.localAddresses();
    // An address chosen through the hooks takes precedence over the stored one.
    const std::optional<QString> chosen =
        m_hooks.chosenAddress ? m_hooks.chosenAddress : app_data::shareAddress();
    if (chosen && !chosen->isEmpty()) {
        // A bridge's address is no automatic candidate, but the user may choose it.
        const QStringList existing = methods::allAddresses();
        // A chosen address counts if it is a candidate, or if it is on this computer and a private
        // IPv4 address. It then moves to the front and becomes the main address.
        const bool exists =
            addresses.contains(*chosen) ||
            (existing.contains(*chosen) && methods::isPrivateIPv4(QHostAddress(*chosen)));
        if (exists) {
            addresses.removeAll(*chosen);
            addresses.prepend(*chosen);
        } else if (!addresses.isEmpty()) {
            // The notice is given only when there is another address to fall back on.
            Q_EMIT notice(QStringLiteral("The chosen address %1 is no longer on this computer; "
                                         "sharing on %2 instead.")
                              .arg(*chosen, addresses.first()));
        }
    }
    // With no candidates at all, the address of an earlier share is kept. If none was ever set,
    // startServer reports noAddress.
    if (!addresses.isEmpty()) {
        m_serverAddress = addresses.first();
        m_serverAddresses = addresses;
    }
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
    SenderRequestHandler::Hooks handlerHooks;
    // The hooks reach back through a QPointer. A handler outliving this service therefore gets no
    // prompt, which means a denial, and its reports are dropped.
    handlerHooks.approvalPrompt = [self]() -> ApprovalPrompt* {
        return self ? self->m_hooks.approvalPrompt : nullptr;
    };
    handlerHooks.report = [self](const sender_routes::ProgressReport& progress) {
        if (self)
            self->takeReport(progress);
    };
    // The handler shares the session object filled in below, so requests read the fields set
    // there.
    SenderRequestHandler handler(session, std::move(handlerHooks));
    auto* server = new http::HttpServer(handler, {}, this);
    const quint16 port = m_hooks.servicePort();
    if (!server->listen(address, port)) {
        const QString error =
            server->isAddressInUse()
                ? QStringLiteral("Port %1 is already in use on %2: another copy of Dravnel may "
                                 "be sharing, or another program uses it.")
                      .arg(port)
                      .arg(m_serverAddress)
                : server->errorString();
        delete server; // released, so a later share can bind again
        return ShareError::serverFailed(error);
    }
    // The other candidates too, each on its own address (never the wildcard), so receivers on
    // every network of this computer reach the share.
    QStringList served{m_serverAddress};
    for (const QString& other : std::as_const(m_serverAddresses)) {
        const QHostAddress otherAddress(other);
        if (served.contains(other) || otherAddress.isNull())
            continue;
        // Extra addresses are bound on the port the first bind got, so all of them use the same
        // number. A failure drops only that address and gives a notice.
        if (server->listen(otherAddress, server->serverPort()))
            served.append(other);
        else
            Q_EMIT notice(
                QStringLiteral("Not sharing on %1: %2").arg(other, server->errorString()));
    }
    const Result<Profile> owner = profile();
    if (!owner) {
        // Released here too: the server is already listening, but the share cannot be described
        // without a user name and avatar.
        delete server;
        return ShareError::serverFailed(owner.error());
    }
    const QString& username = owner->username;
    const QByteArray& avatar = owner->avatar;

    session->address = m_serverAddress;
    session->addresses = served;
    session->port = server->serverPort();
    session->code = methods::getRandomNumber();
    session->fileList = fileList;
    // Folder-relative paths are used only when they belong to this file list, meaning the same
    // length and not an app share. Otherwise each file is listed by its own name.
    if (!isApk && m_relativePaths.size() == fileList.size())
        session->relativePaths = m_relativePaths;
    else
        for (const QString& path : fileList)
            session->relativePaths.append(methods::localFileName(path));
    session->isApk = isApk;
    session->isRawText = isRawText;
    session->sharedText = m_sharedText;
    session->hostName = username;
    session->systemName = Platform::instance().systemName();
    session->avatar = avatar;

    // Each address answers with itself as "ip", so a receiver on any of the networks is told
    // an address it can reach; the rest of the answer is the same everywhere.
    const auto serverInfo = [&](const QString& ip) {
        json info;
        info["ip"] = ip.toStdString();
        info["port"] = server->serverPort();
        info["host"] = username.toStdString();
        info["os"] = Platform::instance().systemName().toStdString();
        info["version"] = Platform::instance().systemVersion().toStdString();
        info["files-count"] = fileList.size();
        info["avatar"] = avatarArray(avatar);
        info["type"] = session->type().toStdString();
        return QByteArray::fromStdString(info.dump(-1, ' ', false, json::error_handler_t::replace));
    };
    // The main entry uses the first bound address. sliced(1) skips it, since served always starts
    // with m_serverAddress.
    session->serverInfo = serverInfo(server->serverAddress().toString());
    for (const QString& other : std::as_const(served).sliced(1))
        session->serverInfoByAddress.insert(other, serverInfo(other));

    m_server = server;
    m_everStarted = true;
    // These fields describe the last share that started and are set only once the start has
    // succeeded.
    m_randomSecretCode = session->code;
    m_avatar = avatar;
    m_boundAddress = server->serverAddress().toString();
    m_serverAddresses = served;
    m_boundPort = server->serverPort();
    m_skarvelURL =
        QStringLiteral("http://%1:%2/dravnel-server").arg(m_serverAddress).arg(m_boundPort);
    Q_EMIT shareStarted();
    return ShareError::started();
}

void SenderService::closeServer() {
    // Before any share has started there is nothing to retire, and only a notice results.
    if (!m_everStarted) {
        Q_EMIT notice(QStringLiteral("Server not started yet"));
        return;
    }
    // Read before retire closes the server, so the stop is signalled only for a share that was
    // listening.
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
    // Here the host is the computer's host name, while the session's server info uses the user
    // name.
    info["host"] = Platform::instance().hostName().toStdString();
    info["os"] = Platform::instance().systemName().toStdString();
    info["version"] = Platform::instance().systemVersion().toStdString();
    info["files-count"] = m_fileList.size();
    info["avatar"] = avatarArray(m_avatar);
    // Info that fails to parse gives a default SenderModel.
    return SenderModel::fromJson(info).valueOr(SenderModel{});
}

bool SenderService::isServing() const {
    return m_server && m_server->isListening();
}

int SenderService::connectionCount(const QString& address) const {
    // With no server yet, every address has zero connections.
    return m_server ? m_server->connectionCount(QHostAddress(address)) : 0;
}

} // namespace dravnel
