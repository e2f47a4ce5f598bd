#pragma once

#include "services/access/approval_prompt.h"
#include "services/http/http_request.h"
#include "services/http/http_response.h"
#include "services/send/browser_request_handler.h"
#include "services/send/code_guess_limiter.h"
#include "services/send/delivery_ledger.h"
#include "services/send/sender_routes.h"
#include "services/send/share_session.h"

#include <QHostAddress>
#include <QSet>
#include <functional>
#include <memory>

namespace dravnel {

// Answers every request to the server of one share: routing, the access request with its
// approval, the path and text answers, downloads and progress reports.
class SenderRequestHandler {
public:
    struct Hooks {
        // The prompt that asks the user; none means every request is denied.
        std::function<ApprovalPrompt*()> approvalPrompt;
        // Receives each receivers-list entry: a valid progress report judged by what was served,
        // and what the sender sees by itself (a text fetched in full).
        std::function<void(const sender_routes::ProgressReport& report)> report;
    };

    SenderRequestHandler(std::shared_ptr<const ShareSession> session, Hooks hooks);

    void operator()(const http::HttpRequest& request, const http::HttpResponsePtr& response) const;

private:
    void askForAccess(const http::HttpRequest& request,
                      const http::HttpResponsePtr& response) const;
    // Serves a file of the share, or the part of it that a Range header asks for; `headers`
    // labels the answer instead of the protocol's own (the whole file is then served).
    void download(const http::HttpRequest& request, const QByteArray& indexPiece,
                  const http::HttpResponsePtr& response, const FileHeaders& headers = {}) const;
    // Tells the ledger how much of file `index` the answer handed over once it ends.
    void recordDelivery(const http::HttpRequest& request, int index, qint64 size, qint64 from,
                        const http::HttpResponsePtr& response) const;

    std::shared_ptr<const ShareSession> m_session;
    Hooks m_hooks;
    std::shared_ptr<CodeGuessLimiter> m_guesses = std::make_shared<CodeGuessLimiter>();
    // Addresses with an access request waiting for the user: one each, so a single client
    // cannot pile up dialogs and open connections.
    std::shared_ptr<QSet<QHostAddress>> m_waitingApprovals = std::make_shared<QSet<QHostAddress>>();
    // What this share served to whom; the receivers list is judged by it.
    std::shared_ptr<DeliveryLedger> m_ledger;
    // The web pages for visitors without Dravnel, reached only by requests receivers never send.
    BrowserRequestHandler m_browser;
};

} // namespace dravnel
