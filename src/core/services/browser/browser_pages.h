#pragma once

#include "services/http/http_request.h"
#include "services/http/http_response.h"

#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// What the web pages for visitors without Dravnel (the sender's download page, the receiver's
// upload page) share on our side: how a visitor is known, and how the pages are answered.
namespace dravnel::browser_pages {

inline constexpr char kTokenCookie[] = "dravnel_visitor";
inline constexpr char kNameHeader[] = "X-Visitor-Name";
// A visitor's name is cut like every text a receiver sends.
inline constexpr qsizetype kMaxVisitorName = 256;

// The visitor token from the Cookie header, or nullopt.
std::optional<QByteArray> visitorToken(const http::HttpRequest& request);
// The Set-Cookie value that hands `token` to the browser: script cannot read it and other sites
// cannot make the browser send it.
QByteArray tokenCookie(const QByteArray& token);
// The visitor's name from its percent-encoded header, cut and stripped of control characters.
QString visitorName(const http::HttpRequest& request);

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

} // namespace dravnel::browser_pages
