/*
 * Turns a browser visitor's access request into an ApprovalRequest whose callback ends the HTTP
 * response, and ties the request's life to the response's.
 */
#include "services/browser/browser_access.h"

#include "services/access/approval_prompt.h"
#include "services/access/approval_request.h"
#include "services/browser/browser_pages.h"

#include <nlohmann/json.hpp>

namespace dravnel {

void askVisitorAccess(ApprovalPrompt* prompt, const http::HttpRequest& request,
                      const http::HttpResponsePtr& response,
                      const std::shared_ptr<QSet<QHostAddress>>& waiting, VisitorAsks asks,
                      AdmitVisitor admit) {
    using json = nlohmann::ordered_json;
    const QHostAddress peer = request.peerAddress;
    const bool fromPage = request.header(browser_pages::kNameHeader).has_value();
    // With no prompt, no name header from the page, or a request already waiting from the same
    // address, the answer is accepted false at once and no dialog opens.
    if (!prompt || !fromPage || waiting->contains(peer)) {
        browser_pages::answerJson(response, json{{"accepted", false}});
        return;
    }
    const QString name = browser_pages::visitorName(request);
    waiting->insert(peer);
    // Both the answer callback and the abandoned signal call `release`, so the address is freed
    // whichever one ends the request.
    const auto release = [waiting, peer] { waiting->remove(peer); };
    auto approval = std::make_shared<ApprovalRequest>(
        name, QStringLiteral("browser"),
        [peer, name, response, release, admit = std::move(admit)](bool accepted) {
            release();
            // admit may still give nullopt after the user accepts; the answer then reports false
            // and sets no cookie.
            const std::optional<QByteArray> token =
                accepted ? admit(peer, name) : std::optional<QByteArray>();
            if (token)
                response->setHeader("Set-Cookie", browser_pages::tokenCookie(*token));
            browser_pages::answerJson(response, json{{"accepted", token.has_value()}});
        });
    // Who asks, by the address the request came from, which the page cannot choose.
    approval->setOrigin(http::addressText(peer), asks.isRawText);
    approval->setUpload(asks.isUpload);
    QObject::connect(approval.get(), &ApprovalRequest::abandoned, approval.get(), release);
    // When the client goes away, the request is abandoned, which drops the callback, so the gone
    // response is never written.
    QObject::connect(response.get(), &http::HttpResponse::abandoned, approval.get(),
                     &ApprovalRequest::abandon);
    prompt->ask(approval);
}

} // namespace dravnel
