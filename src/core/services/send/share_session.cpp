#include "services/send/share_session.h"

#include "models/share_type.h"

namespace dravnel {

QString ShareSession::type() const {
    return shareTypeText(isRawText ? ShareType::RawText : ShareType::File);
}

QString ShareSession::addressFor(const QHostAddress& local) const {
    if (local.isNull())
        return address;
    bool isV4 = false;
    const quint32 v4 = local.toIPv4Address(&isV4);
    const QString text = isV4 ? QHostAddress(v4).toString() : local.toString();
    return addresses.contains(text) ? text : address;
}

QByteArray ShareSession::serverInfoFor(const QString& at) const {
    return serverInfoByAddress.value(at, serverInfo);
}

} // namespace dravnel
