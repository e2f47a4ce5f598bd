#pragma once

#include "services/http/http_request.h"
#include "services/http/http_response.h"
#include "services/send/sender_routes.h"
#include "services/send/share_session.h"

#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>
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

inline constexpr char kTokenCookie[] = "dravnel_visitor";
inline constexpr char kNameHeader[] = "X-Visitor-Name";

// The visitor token from the Cookie header, or nullopt.
std::optional<QByteArray> visitorToken(const http::HttpRequest& request);
// The Set-Cookie value that hands `token` to the browser: script cannot read it and other sites
// cannot make the browser send it.
QByteArray tokenCookie(const QByteArray& token);
// The visitor's name from its percent-encoded header, cut and stripped of control characters.
QString visitorName(const http::HttpRequest& request);

// "attachment" with a plain ASCII name for old clients and the exact UTF-8 name for the rest.
QByteArray attachmentDisposition(const QString& fileName);
// The headers every page answer carries: the content type, a strict content security policy,
// no sniffing, no referrer, no caching.
void setPageHeaders(http::HttpResponse& response, const QByteArray& contentType);
// Ends `response` with `body` and the page headers.
void answerPage(const http::HttpResponsePtr& response, const QByteArray& contentType,
                const QByteArray& body);
// Ends `response` with `value` as JSON and the page headers.
void answerJson(const http::HttpResponsePtr& response, const nlohmann::ordered_json& value);
// A page file compiled into the program (":/browser/NAME"); empty when there is none.
QByteArray pageResource(const QString& name);

} // namespace dravnel::browser_routes
