#pragma once

#include "services/http/http_request.h"
#include "services/send/sender_routes.h"
#include "services/send/share_session.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The web pages for visitors without Dravnel. They are reached only by requests a receiver of
// the protocol never sends: a GET whose Accept header prefers HTML, or a path under "/browser/".
namespace dravnel::browser_routes {

enum class Endpoint {
    None,     // not for the pages: the protocol answers as always
    Page,     // the download page ("/dravnel-server" or "/" asked for as HTML)
    Style,    // "/browser/style.css"
    Script,   // "/browser/page.js"
    Avatar,   // "/browser/avatar.png"
    Info,     // "/browser/info": the sender's public details
    Access,   // "/browser/access": ask the user for access (POST)
    Files,    // "/browser/files": what is shared, once approved
    Download, // "/browser/download/<index>", once approved
};

struct Route {
    Endpoint endpoint = Endpoint::None;
    QByteArray indexPiece; // for Download
};

// Whether an Accept header puts "text/html" first: listed by name with a weight above zero and
// no other type weighted higher. "*/*" alone, or no header, prefers nothing.
bool prefersHtml(const std::optional<QByteArray>& accept);

// Which page endpoint the request is for, given where the protocol routed it. Only what the
// protocol answers with the server information or the refusal text can become a page answer,
// and only when addressed like every other request (the share's address and port as Host).
Route route(const ShareSession& session, const http::HttpRequest& request,
            const sender_routes::Route& protocolRoute);

// "attachment" with a plain ASCII name for old clients and the exact UTF-8 name for the rest.
QByteArray attachmentDisposition(const QString& fileName);

} // namespace dravnel::browser_routes
