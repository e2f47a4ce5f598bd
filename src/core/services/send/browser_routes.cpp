/*
 * Decides whether a request the protocol would answer with its server information or its refusal
 * text is instead for the browser pages. It checks the full URL against the share's address and
 * port, then the method, the path under "/browser/" and, for the page itself, the Accept header.
 * Helpers weigh Accept media ranges and build the download's Content-Disposition header.
 */
#include "services/send/browser_routes.h"

#include <algorithm>

namespace dravnel::browser_routes {

namespace {

constexpr char kPrefix[] = "/browser/";

struct MediaRange {
    QByteArray type;
    double weight = 1.0;
};

// The first piece is the lowercased type; a q parameter is clamped to [0, 1], and one that does
// not parse gives 0, so "text/html;q=0.8" weighs 0.8 and "text/html;q=x" weighs 0.
std::optional<MediaRange> parseMediaRange(QByteArray part) {
    const QList<QByteArray> params = part.split(';');
    MediaRange range{params.first().trimmed().toLower(), 1.0};
    if (range.type.isEmpty())
        return std::nullopt;
    for (qsizetype i = 1; i < params.size(); ++i) {
        const QByteArray param = params[i].trimmed();
        if (!param.startsWith("q=") && !param.startsWith("Q="))
            continue;
        bool ok = false;
        const double weight = param.mid(2).trimmed().toDouble(&ok);
        range.weight = ok ? std::clamp(weight, 0.0, 1.0) : 0.0;
    }
    return range;
}

} // namespace

bool prefersHtml(const std::optional<QByteArray>& accept) {
    if (!accept)
        return false;
    std::optional<double> html;
    double others = 0.0;
    for (const QByteArray& part : accept->split(',')) {
        const std::optional<MediaRange> range = parseMediaRange(part);
        if (!range)
            continue;
        if (range->type == "text/html")
            html = std::max(html.value_or(0.0), range->weight);
        else
            others = std::max(others, range->weight);
    }
    return html && *html > 0.0 && *html >= others;
}

Route route(const ShareSession& session, const http::HttpRequest& request,
            const sender_routes::Route& protocolRoute) {
    using Protocol = sender_routes::Endpoint;
    const bool serverInfo = protocolRoute.endpoint == Protocol::ServerInfo;
    // A refusal for a wrong code stays the protocol's answer and never becomes a page.
    const bool refused = protocolRoute.endpoint == Protocol::Refused && !protocolRoute.wrongCode;
    if (!serverInfo && !refused)
        return {};
    const QByteArray url = sender_routes::requestUrl(session, request);
    const QByteArray base =
        "http://" + session.address.toUtf8() + ':' + QByteArray::number(session.port);
    if (!url.startsWith(base + '/'))
        return {};
    const QByteArray path = url.mid(base.size());
    const bool isGet = request.method == "GET" || request.method == "HEAD";
    // The server-information route becomes the page whatever its path, but only for a GET or HEAD
    // that prefers HTML.
    if (serverInfo || path == "/") {
        return isGet && prefersHtml(request.header("accept")) ? Route{Endpoint::Page, {}} : Route{};
    }
    if (!path.startsWith(kPrefix))
        return {};
    // sizeof includes the terminating zero, so this strips exactly the nine characters of
    // "/browser/".
    const QByteArray name = path.mid(qsizetype(sizeof kPrefix) - 1);
    if (name == "access")
        return request.method == "POST" ? Route{Endpoint::Access, {}} : Route{};
    if (!isGet)
        return {};
    static const std::pair<const char*, Endpoint> fixed[] = {
        {"style.css", Endpoint::Style},   {"page.js", Endpoint::Script},
        {"avatar.png", Endpoint::Avatar}, {"info", Endpoint::Info},
        {"files", Endpoint::Files},
    };
    for (const auto& [fixedName, endpoint] : fixed) {
        if (name == fixedName)
            return Route{endpoint, {}};
    }
    constexpr QByteArrayView download = "download/";
    if (name.startsWith(download)) {
        const QByteArray index = name.mid(download.size());
        if (sender_routes::parseDecimal(index))
            return Route{Endpoint::Download, index};
    }
    return {};
}

// Non-ASCII, quotes, backslash and '%' become '_' in the quoted name, so "résumé \"a\".pdf" falls
// back to "r_sum_ _a_.pdf", while filename* carries the percent-encoded UTF-8 bytes.
QByteArray attachmentDisposition(const QString& fileName) {
    QByteArray fallback;
    for (const QChar c : fileName) {
        const char16_t u = c.unicode();
        fallback += (u >= 0x20 && u < 0x7f && u != '"' && u != '\\' && u != '%') ? char(u) : '_';
    }
    const QByteArray exact = fileName.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
    return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + exact;
}

} // namespace dravnel::browser_routes
