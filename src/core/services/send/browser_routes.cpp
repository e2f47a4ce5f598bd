#include "services/send/browser_routes.h"

#include <QFile>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace dravnel::browser_routes {

namespace {

constexpr char kPrefix[] = "/browser/";

struct MediaRange {
    QByteArray type;
    double weight = 1.0;
};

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
    if (serverInfo || path == "/") {
        return isGet && prefersHtml(request.header("accept")) ? Route{Endpoint::Page, {}} : Route{};
    }
    if (!path.startsWith(kPrefix))
        return {};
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

std::optional<QByteArray> visitorToken(const http::HttpRequest& request) {
    const QByteArray prefix = QByteArray(kTokenCookie) + '=';
    for (const auto& [name, value] : request.headers) {
        if (name.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& pair : value.split(';')) {
            const QByteArray trimmed = pair.trimmed();
            if (trimmed.startsWith(prefix))
                return trimmed.mid(prefix.size());
        }
    }
    return std::nullopt;
}

QByteArray tokenCookie(const QByteArray& token) {
    return QByteArray(kTokenCookie) + '=' + token + "; Path=/; HttpOnly; SameSite=Strict";
}

QString visitorName(const http::HttpRequest& request) {
    const QByteArray raw = request.header(kNameHeader).value_or(QByteArray()).left(4096);
    QString name = QUrl::fromPercentEncoding(raw);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    name = name.trimmed().left(sender_routes::kMaxPeerText);
    return name.isEmpty() ? QStringLiteral("Browser visitor") : name;
}

QByteArray attachmentDisposition(const QString& fileName) {
    QByteArray fallback;
    for (const QChar c : fileName) {
        const char16_t u = c.unicode();
        fallback += (u >= 0x20 && u < 0x7f && u != '"' && u != '\\' && u != '%') ? char(u) : '_';
    }
    const QByteArray exact = fileName.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
    return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + exact;
}

void setPageHeaders(http::HttpResponse& response, const QByteArray& contentType) {
    response.setHeader("Content-Type", contentType);
    response.setHeader("Content-Security-Policy",
                       "default-src 'none'; script-src 'self'; style-src 'self'; "
                       "img-src 'self'; connect-src 'self'; base-uri 'none'; "
                       "form-action 'none'; frame-ancestors 'none'");
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Referrer-Policy", "no-referrer");
    response.setHeader("Cache-Control", "no-store");
}

void answerPage(const http::HttpResponsePtr& response, const QByteArray& contentType,
                const QByteArray& body) {
    setPageHeaders(*response, contentType);
    response->write(body);
    response->end();
}

void answerJson(const http::HttpResponsePtr& response, const nlohmann::ordered_json& value) {
    answerPage(response, "application/json; charset=utf-8",
               QByteArray::fromStdString(
                   value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)));
}

QByteArray pageResource(const QString& name) {
    QFile file(QStringLiteral(":/browser/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace dravnel::browser_routes
