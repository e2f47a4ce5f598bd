/*
 * Helpers shared by the visitor pages: reading the visitor's cookie and name from a request, and
 * ending responses with fixed security headers. JSON replies pass through answerPage too, so they
 * carry the same headers as pages.
 */
#include "services/browser/browser_pages.h"

#include <QFile>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace dravnel::browser_pages {

std::optional<QByteArray> visitorToken(const http::HttpRequest& request) {
    const QByteArray prefix = QByteArray(kTokenCookie) + '=';
    // Header names are compared without regard to case, and every Cookie header is searched. The
    // first pair that starts with the cookie name and "=" wins, e.g. "a=1; dravnel_visitor=ab12"
    // gives "ab12".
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
    // The raw header is cut to 4096 bytes before decoding. Control characters are then removed and
    // the trimmed name is cut to kMaxVisitorName characters. A name left empty becomes "Browser
    // visitor".
    const QByteArray raw = request.header(kNameHeader).value_or(QByteArray()).left(4096);
    QString name = QUrl::fromPercentEncoding(raw);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    name = name.trimmed().left(kMaxVisitorName);
    return name.isEmpty() ? QStringLiteral("Browser visitor") : name;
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
    // Invalid UTF-8 in strings is replaced rather than raising an exception, so a bad visitor name
    // cannot abort the answer.
    answerPage(response, "application/json; charset=utf-8",
               QByteArray::fromStdString(
                   value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)));
}

// Reads from Qt's resource system. A missing file gives an empty array, which cannot be told apart
// from an empty file.
QByteArray pageResource(const QString& name) {
    QFile file(QStringLiteral(":/browser/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace dravnel::browser_pages
