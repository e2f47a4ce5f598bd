#include "services/send/share_session.h"

#include "models/share_type.h"

namespace dravnel {

QString ShareSession::type() const {
    return shareTypeText(isRawText ? ShareType::RawText : ShareType::File);
}

} // namespace dravnel
