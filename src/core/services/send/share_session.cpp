/*
 * Answers the questions a server asks of one fixed share, per request: its wire type, which served
 * address a request came in on, and the server information answered there.
 */
#include "services/send/share_session.h"

#include "models/share_type.h"
#include "services/http/http_request.h"

namespace dravnel {

QString ShareSession::type() const {
    return shareTypeText(isRawText ? ShareType::RawText : ShareType::File);
}

QString ShareSession::addressFor(const QHostAddress& local) const {
    if (local.isNull())
        return address;
    const QString text = http::addressText(local);
    // An address outside `addresses`, e.g. a loopback request, gets the chosen address.
    return addresses.contains(text) ? text : address;
}

QByteArray ShareSession::serverInfoFor(const QString& at) const {
    return serverInfoByAddress.value(at, serverInfo);
}

} // namespace dravnel
