#pragma once

#include "models/file_model.h"
#include "services/access/approval_prompt.h"
#include "services/browser/browser_visitors.h"
#include "services/http/http_request.h"
#include "services/http/http_response.h"
#include "services/send/sender_routes.h"
#include "services/send/share_session.h"

#include <QHostAddress>
#include <QSet>
#include <functional>
#include <memory>

namespace dravnel {

// Sets the headers of a file answer once the file is known to be readable.
using FileHeaders = std::function<void(http::HttpResponse& response, const FileModel& file)>;
// Serves file `indexPiece` of the share through the protocol's own file route, with `headers`.
using ServeFile =
    std::function<void(const QByteArray& indexPiece, const http::HttpResponsePtr& response,
                       const FileHeaders& headers)>;

// Answers the web pages for visitors without Dravnel: the page and its assets, the sender's
// public details, the access request (through the same approval prompt as a receiver's, with
// "browser" as the system) and, for approved visitors only, the list and the files.
class BrowserRequestHandler {
public:
    struct Hooks {
        std::function<ApprovalPrompt*()> approvalPrompt;
        std::function<void(const sender_routes::ProgressReport& report)> report;
    };

    BrowserRequestHandler(std::shared_ptr<const ShareSession> session, Hooks hooks,
                          std::shared_ptr<QSet<QHostAddress>> waitingApprovals);

    // Answers the request when it is one for the pages and says so; otherwise leaves it to the
    // protocol. `serveFile` is called before this returns, if at all.
    bool handle(const http::HttpRequest& request, const http::HttpResponsePtr& response,
                const sender_routes::Route& protocolRoute, const ServeFile& serveFile) const;

private:
    void askForAccess(const http::HttpRequest& request,
                      const http::HttpResponsePtr& response) const;
    void download(const QByteArray& token, const QHostAddress& peer, const QByteArray& indexPiece,
                  const http::HttpResponsePtr& response, const ServeFile& serveFile) const;

    std::shared_ptr<const ShareSession> m_session;
    Hooks m_hooks;
    std::shared_ptr<QSet<QHostAddress>> m_waitingApprovals;
    std::shared_ptr<BrowserVisitors> m_visitors = std::make_shared<BrowserVisitors>();
};

} // namespace dravnel
