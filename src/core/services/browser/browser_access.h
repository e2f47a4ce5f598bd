#pragma once

#include "services/http/http_request.h"
#include "services/http/http_response.h"

#include <QByteArray>
#include <QHostAddress>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace dravnel {

class ApprovalPrompt;

// What a browser visitor's access request asks for, as the prompt shows it.
struct VisitorAsks {
    bool isRawText = false; // the text of a text share
    bool isUpload = false;  // to send files to this computer
};

// Registers the visitor `name` at `address` once the user has let it in, and answers its token;
// nullopt when it can no longer come in after all.
using AdmitVisitor =
    std::function<std::optional<QByteArray>(const QHostAddress& address, const QString& name)>;

// Asks the user through `prompt` (system "browser") whether the visitor behind `request` may come
// in, and answers `response` with {"accepted": …} once they decide; an admitted visitor gets its
// token as an HttpOnly cookie. One waiting request per address: `waiting` holds the addresses
// asking now. Only the page sends the name header, so another web site's plain form cannot raise
// a dialog. The request ends unanswered by the user when the visitor goes away.
void askVisitorAccess(ApprovalPrompt* prompt, const http::HttpRequest& request,
                      const http::HttpResponsePtr& response,
                      const std::shared_ptr<QSet<QHostAddress>>& waiting, VisitorAsks asks,
                      AdmitVisitor admit);

} // namespace dravnel
