/*
 * Builds the header values a receiver uses to name itself: the user's name and system name made
 * header-safe, and the avatar bytes as list text.
 */
#include "services/receive/receiver_identity.h"

#include "app_data/app_data.h"
#include "methods/assets.h"
#include "platform/platform.h"

namespace dravnel::receiver_identity {

QByteArray headerValue(const QString& text) {
    QByteArray value = text.toUtf8();
    for (char& c : value) {
        // Only bytes below 0x20 and DEL become spaces; UTF-8 multibyte sequences use bytes 0x80
        // and above, so non-ASCII names pass through unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    return value;
}

QByteArray userName() {
    return headerValue(app_data::usernameOrDefault());
}

QByteArray systemName() {
    return headerValue(Platform::instance().systemName());
}

QByteArray avatarListText() {
    const QByteArray bytes =
        methods::loadAssetBytes(app_data::avatarPathOrDefault()).value_or(QByteArray());
    QByteArray text;
    // Each byte needs at most three digits plus ", ", so five per byte, and two more for the
    // brackets.
    text.reserve(bytes.size() * 5 + 2);
    text += '[';
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += QByteArray::number(static_cast<unsigned char>(bytes.at(i)));
    }
    text += ']';
    return text;
}

} // namespace dravnel::receiver_identity
