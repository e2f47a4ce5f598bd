/*
 * Runs an HTTP server on the local addresses that serves the upload page and its assets, lets
 * visitors ask the user for access, and streams each approved visitor's POST body into a
 * BrowserUpload. start binds every usable address on one port and resets visitors and waiting
 * approvals; stop takes the server down. Each request passes handle, which checks the Host header
 * first and then routes by method and path. upload reports each file through uploadStarted,
 * throttled uploadProgress and a single uploadFinished guarded by a shared flag.
 */
#include "services/receive/browser_upload_service.h"

#include "app_data/app_data.h"
#include "methods/assets.h"
#include "methods/history.h"
#include "platform/platform.h"
#include "services/browser/browser_access.h"
#include "services/browser/browser_pages.h"
#include "services/http/http_server.h"
#include "services/service_hooks.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace dravnel {

using http::HttpRequest;
using http::HttpResponse;
using http::HttpResponsePtr;
using json = nlohmann::ordered_json;
namespace pages = browser_pages;

namespace {

constexpr char kUploadPath[] = "/browser/upload";
constexpr char kFileNameHeader[] = "X-File-Name";
// Caps the raw X-File-Name header before percent-decoding. A longer header is cut to 4096 bytes,
// not refused.
constexpr qsizetype kMaxNameHeader = 4096;

QByteArray pathOf(const HttpRequest& request) {
    // Routing ignores the query: "/browser/info?x=1" matches "/browser/info".
    const qsizetype query = request.target.indexOf('?');
    return query < 0 ? request.target : request.target.left(query);
}

using pages::answerJson;
using pages::answerPage;
using pages::pageResource;

void answerError(const HttpResponsePtr& response, int status, const QByteArray& reason,
                 const QString& message) {
    response->setStatus(status, reason);
    // Errors are answered as JSON {"ok": false, "error": message} with the given status.
    answerJson(response, json{{"ok", false}, {"error", message.toStdString()}});
}

QString hostText(const QString& address, quint16 port) {
    const bool v6 = address.contains(QLatin1Char(':'));
    return (v6 ? QLatin1Char('[') + address + QLatin1Char(']') : address) + QLatin1Char(':') +
           QString::number(port);
}

} // namespace

BrowserUploadService::BrowserUploadService(const ServiceHooks& hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(hooks) {}

BrowserUploadService::~BrowserUploadService() {
    // Uploads under way end with their connections; their partial files go with them.
    delete m_server;
}

bool BrowserUploadService::isRunning() const {
    return m_server && m_server->isListening();
}

Result<> BrowserUploadService::start() {
    stop();
    QStringList candidates = m_hooks.localAddresses();
    if (m_hooks.chosenAddress) {
        // The chosen address is moved to the front, so it is bound first, decides the port and
        // becomes the page address.
        candidates.removeAll(*m_hooks.chosenAddress);
        candidates.prepend(*m_hooks.chosenAddress);
    }
    if (candidates.isEmpty())
        return Error{QStringLiteral("This computer has no address on a local network")};
    // The handler holds a QPointer, so a request arriving after this service is destroyed is
    // dropped instead of reaching it.
    const QPointer<BrowserUploadService> self(this);
    auto* server = new http::HttpServer(
        [self](const HttpRequest& request, const HttpResponsePtr& response) {
            if (self)
                self->handle(request, response);
        },
        m_limits, this);
    // Only upload POSTs stream. Every other body, the access request included, is held to the
    // server limits' body cap before handle sees it.
    server->setStreamedBodies([](const HttpRequest& head) {
        return head.method == "POST" && pathOf(head) == kUploadPath;
    });
    const quint16 port = m_hooks.servicePort();
    QStringList served;
    QString firstError;
    for (const QString& candidate : std::as_const(candidates)) {
        const QHostAddress address(candidate);
        if (address.isNull() || served.contains(candidate))
            continue;
        // The first address binds to the service port, and every later one reuses the port that
        // bind ended with, so all addresses share one port.
        if (server->listen(address, served.isEmpty() ? port : server->serverPort()))
            served.append(candidate);
        else if (firstError.isEmpty())
            firstError =
                server->isAddressInUse()
                    ? QStringLiteral("Port %1 is already in use on %2: Dravnel may be sharing, "
                                     "or another program uses it.")
                          .arg(port)
                          .arg(candidate)
                    : server->errorString();
    }
    if (served.isEmpty()) {
        // Nothing was bound, so the server goes and m_server stays null, leaving isRunning false.
        delete server;
        return Error{firstError.isEmpty() ? QStringLiteral("No address to serve on") : firstError};
    }
    m_server = server;
    m_addresses = served;
    // The port actually bound, which the page address and the host check both use.
    m_port = server->serverPort();
    m_ownerName = app_data::username().value_or(QStringLiteral("Dravnel"));
    m_ownerAvatar = methods::loadAssetBytes(app_data::avatarPathOrDefault()).value_or(QByteArray());
    m_pageAddress = QStringLiteral("http://") + hostText(served.first(), m_port) + QLatin1Char('/');
    // Fresh tokens on each start, so a token from an earlier run is refused.
    m_visitors = BrowserVisitors();
    m_waitingApprovals->clear();
    Q_EMIT runningChanged();
    return {};
}

void BrowserUploadService::stop() {
    if (!m_server)
        return;
    // Deleted rather than drained: an upload must not go on once the user has stopped.
    http::HttpServer* server = m_server;
    m_server = nullptr;
    // deleteLater defers the delete to the event loop, so a call already running inside the server
    // returns before the server goes.
    server->close();
    server->deleteLater();
    m_pageAddress.clear();
    m_port = 0;
    // The tokens end with the page.
    m_visitors = BrowserVisitors();
    Q_EMIT runningChanged();
}

// Only requests addressed to this page by the address and port it serves on: another web site
// cannot reach it by pointing a name of its own at this computer.
bool BrowserUploadService::hostAllowed(const HttpRequest& request) const {
    // A request without a Host header compares an empty text and is refused.
    const QString host = QString::fromLatin1(request.host().value_or(QByteArray()));
    return std::any_of(m_addresses.begin(), m_addresses.end(),
                       [&](const QString& address) { return host == hostText(address, m_port); });
}

void BrowserUploadService::handle(const HttpRequest& request, const HttpResponsePtr& response) {
    const QByteArray path = pathOf(request);
    const bool isGet = request.method == "GET" || request.method == "HEAD";
    // Checked before routing, so a misdirected request gets 421 on every path, the page itself
    // included.
    if (!hostAllowed(request)) {
        response->setStatus(421, "Misdirected Request");
        answerPage(response, "text/plain; charset=utf-8", "Not this server\n");
        return;
    }
    if (isGet && path == "/") {
        answerPage(response, "text/html; charset=utf-8",
                   pageResource(QStringLiteral("upload.html")));
    } else if (isGet && path == "/browser/style.css") {
        answerPage(response, "text/css; charset=utf-8", pageResource(QStringLiteral("style.css")));
    } else if (isGet && path == "/browser/upload.js") {
        answerPage(response, "text/javascript; charset=utf-8",
                   pageResource(QStringLiteral("upload.js")));
    } else if (isGet && path == "/browser/avatar.png") {
        // The receiver's picture, as the download page shows the sender's.
        answerPage(response, "image/png", m_ownerAvatar);
    } else if (isGet && path == "/browser/info") {
        const bool approved =
            m_visitors.find(pages::visitorToken(request), request.peerAddress) != nullptr;
        answerJson(response, json{{"name", m_ownerName.toStdString()},
                                  {"os", Platform::instance().systemName().toStdString()},
                                  {"approved", approved}});
    } else if (request.method == "POST" && path == "/browser/access") {
        askForAccess(request, response);
    } else if (request.method == "POST" && path == kUploadPath) {
        upload(request, response);
    } else {
        response->setStatus(404, "Not Found");
        answerPage(response, "text/plain; charset=utf-8", "Not found\n");
    }
}

void BrowserUploadService::askForAccess(const HttpRequest& request,
                                        const HttpResponsePtr& response) {
    const QPointer<BrowserUploadService> self(this);
    // The admit callback gives the approved visitor a token bound to its peer address and
    // announces it. Returning nullopt hands out no token.
    askVisitorAccess(m_hooks.approvalPrompt, request, response, m_waitingApprovals,
                     VisitorAsks{false, true},
                     [self](const QHostAddress& peer, const QString& name) {
                         // Stopped meanwhile: the page, and every token of it, is gone.
                         if (!self || !self->m_server)
                             return std::optional<QByteArray>();
                         const QByteArray token = self->m_visitors.admit(peer, name);
                         Q_EMIT self->visitorApproved(name, http::addressText(peer));
                         return std::optional<QByteArray>(token);
                     });
}

void BrowserUploadService::upload(const HttpRequest& request, const HttpResponsePtr& response) {
    // Decided on the head alone: a stranger's body is never read, so it cannot write a byte.
    const BrowserVisitors::Visitor* visitor =
        m_visitors.find(pages::visitorToken(request), request.peerAddress);
    if (!visitor) {
        response->setStatus(403, "Forbidden");
        answerJson(response, json{{"ok", false}, {"approved", false}});
        return;
    }
    // A body without a known length is refused before any file is reserved. BrowserUpload needs
    // the full length up front for both the space check and the completeness check.
    if (!request.streamedBodyLength) {
        answerError(response, 411, "Length Required",
                    QStringLiteral("The file's length (Content-Length) is required"));
        return;
    }
    const qint64 length = *request.streamedBodyLength;
    const QString name = QUrl::fromPercentEncoding(
        request.header(kFileNameHeader).value_or(QByteArray()).left(kMaxNameHeader));
    Result<std::unique_ptr<BrowserUpload>> started =
        BrowserUpload::start(m_hooks.saveDirectory(), name, length, m_freeSpace);
    if (!started) {
        // Every start failure, a missing folder or no free name included, is answered as 507.
        answerError(response, 507, "Insufficient Storage", started.error());
        return;
    }
    // Shared because the body callbacks, the abandoned handler and the progress lambda all hold
    // it. The file lives until the last of them goes.
    std::shared_ptr<BrowserUpload> file = std::move(*started);
    const int id = ++m_lastUploadId;
    const QPointer<BrowserUploadService> self(this);
    Q_EMIT uploadStarted(id, visitor->name, file->fileName(), length);

    // Once per upload, whichever way it ends.
    auto ended = std::make_shared<bool>(false);
    // Every way an upload ends calls report, and the flag lets only the first call through. A
    // failed write followed by a dropped connection therefore yields one uploadFinished.
    const auto report = [self, id, ended](bool ok, const QString& detail) {
        if (*ended)
            return;
        *ended = true;
        if (self)
            Q_EMIT self->uploadFinished(id, ok, detail);
    };
    // A dropped connection removes the part file. If the upload had already finished, discard does
    // nothing and report stays silent.
    QObject::connect(response.get(), &HttpResponse::abandoned, response.get(), [file, report] {
        file->discard();
        report(false, QStringLiteral("The connection ended before the file was complete"));
    });
    // Held weakly, so the body callbacks do not keep the response alive. Once it is gone, the file
    // is still ended and reported, but nothing is answered.
    std::weak_ptr<HttpResponse> weakResponse = response;
    // Progress is told at most every kProgressIntervalMs, the latest figure always (a timer
    // tells what came since, should nothing more come): a window on another thread need not
    // hear of every chunk.
    struct Telling {
        QElapsedTimer sinceTold;
        bool waiting = false;
    };
    auto telling = std::make_shared<Telling>();
    const auto tellProgress = [self, id, file, telling, ended] {
        if (!self || *ended)
            return;
        // An invalid timer means nothing was told yet. That counts as a full interval, so the
        // first chunk is told at once.
        const qint64 elapsed = telling->sinceTold.isValid() ? telling->sinceTold.elapsed()
                                                            : qint64(kProgressIntervalMs);
        // Example: 20 ms after the last report, with bytes still to come, a timer is set for the
        // remaining 30 ms. The last byte is always told at once.
        if (elapsed < kProgressIntervalMs && file->received() < file->length()) {
            // At most one timer waits per upload. Chunks arriving meanwhile are covered by the
            // figure it reads when it fires.
            if (!telling->waiting) {
                telling->waiting = true;
                QTimer::singleShot(int(kProgressIntervalMs - elapsed), self.data(),
                                   [self, id, file, telling, ended] {
                                       telling->waiting = false;
                                       if (*ended)
                                           return;
                                       telling->sinceTold.start();
                                       Q_EMIT self->uploadProgress(id, file->received(),
                                                                   file->length());
                                   });
            }
            return;
        }
        telling->sinceTold.start();
        Q_EMIT self->uploadProgress(id, file->received(), file->length());
    };
    response->readBody(
        [file, report, weakResponse, tellProgress](QByteArrayView chunk) {
            if (file->write(chunk)) {
                tellProgress();
                return;
            }
            // A failed write or an overlong body ends the upload: the part file goes, the reason
            // is reported and, if the connection still stands, answered with 500.
            const QString reason = file->error();
            file->discard();
            report(false, reason);
            if (const HttpResponsePtr answerTo = weakResponse.lock())
                answerError(answerTo, 500, "Internal Server Error", reason);
        },
        [file, self, report, weakResponse] {
            const HttpResponsePtr answerTo = weakResponse.lock();
            // finish checks the received count against the announced length, so a body that ended
            // short fails here.
            const Result<QString> saved = file->finish();
            if (!saved) {
                report(false, saved.error());
                if (answerTo)
                    answerError(answerTo, 500, "Internal Server Error", saved.error());
                return;
            }
            // A failed history entry does not fail the upload. The file stays saved and is
            // reported as ok, with historyWriteFailed emitted alongside; without a box no history
            // is written at all.
            if (store::Box* box = app_data::box()) {
                if (Result<> recorded = methods::storeReceivedHistory(*box, *saved); !recorded) {
                    if (self)
                        Q_EMIT self->historyWriteFailed(recorded.error());
                }
            }
            report(true, *saved);
            if (answerTo)
                answerJson(answerTo, json{{"ok", true}, {"name", file->fileName().toStdString()}});
        });
}

} // namespace dravnel
