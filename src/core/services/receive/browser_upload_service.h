#pragma once

#include "common/result.h"
#include "services/browser/browser_visitors.h"
#include "services/http/http_request.h"
#include "services/http/http_response.h"
#include "services/http/http_server_limits.h"
#include "services/receive/browser_upload.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace dravnel {

struct ServiceHooks;

namespace http {
class HttpServer;
}

// "Receive from a browser": serves the upload page on the service port of the local addresses.
// A visitor asks for access through the same approval prompt as a receiver (system "browser",
// one waiting request per address), is given a token cookie bound to its address, and then
// sends files one request each: "POST /browser/upload" with the name in "X-File-Name"
// (percent-encoded) and the bytes as the body. The token is checked before any byte of the
// body is read; each body streams to disk (see BrowserUpload), goes into the received history
// and is reported as it goes.
class BrowserUploadService : public QObject {
    Q_OBJECT
public:
    // uploadProgress comes at most this often per upload (and when the last byte is in).
    static constexpr int kProgressIntervalMs = 50;

    explicit BrowserUploadService(const ServiceHooks& hooks, QObject* parent = nullptr);
    ~BrowserUploadService() override;

    // Starts serving; the reason when no address could be bound.
    Result<> start();
    // Stops serving at once; uploads under way are dropped with their partial files.
    void stop();
    bool isRunning() const;
    // "http://ADDRESS:PORT/" of the address shown first; empty when not running.
    QString pageAddress() const { return m_pageAddress; }
    quint16 port() const { return m_port; }

    // Test seams: another free-space figure, smaller server limits.
    void setFreeSpace(BrowserUpload::FreeSpace freeSpace) { m_freeSpace = std::move(freeSpace); }
    void setLimits(const http::HttpServerLimits& limits) { m_limits = limits; }

Q_SIGNALS:
    void runningChanged();
    // A visitor was approved (its token is on its way).
    void visitorApproved(const QString& name, const QString& address);
    void uploadStarted(int id, const QString& visitorName, const QString& fileName, qint64 size);
    void uploadProgress(int id, qint64 received, qint64 size);
    // `detail` is the saved path on success, the reason otherwise.
    void uploadFinished(int id, bool ok, const QString& detail);
    // A file arrived but could not be recorded in the received history.
    void historyWriteFailed(const QString& reason);

private:
    void handle(const http::HttpRequest& request, const http::HttpResponsePtr& response);
    bool hostAllowed(const http::HttpRequest& request) const;
    void askForAccess(const http::HttpRequest& request, const http::HttpResponsePtr& response);
    void upload(const http::HttpRequest& request, const http::HttpResponsePtr& response);

    const ServiceHooks& m_hooks;
    http::HttpServerLimits m_limits;
    BrowserUpload::FreeSpace m_freeSpace;
    QPointer<http::HttpServer> m_server;
    QStringList m_addresses;
    QString m_pageAddress;
    quint16 m_port = 0;
    QString m_ownerName;
    QByteArray m_ownerAvatar;
    BrowserVisitors m_visitors;
    // Addresses whose access request waits for the user.
    std::shared_ptr<QSet<QHostAddress>> m_waitingApprovals = std::make_shared<QSet<QHostAddress>>();
    int m_lastUploadId = 0;
};

} // namespace dravnel
