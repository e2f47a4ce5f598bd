/*
 * Looks up request headers by name and formats addresses for display.
 */
#include "services/http/http_request.h"

namespace dravnel::http {

std::optional<QByteArray> HttpRequest::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QString addressText(const QHostAddress& address) {
    bool isV4 = false;
    // An IPv4-mapped IPv6 address converts with isV4 set, so it prints in dotted form.
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace dravnel::http
