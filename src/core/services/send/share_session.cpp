#include "services/send/share_session.h"

namespace dravnel {

QString ShareSession::type() const {
    return isRawText ? QStringLiteral("raw_text") : QStringLiteral("file");
}

} // namespace dravnel
