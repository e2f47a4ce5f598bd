#pragma once

#include <QByteArray>
#include <QString>

// How this receiver names itself to a sender, in the header values of its requests.
namespace dravnel::receiver_identity {

// `text` with every line break and other control character made a space: the name is the
// user's own text and must not be able to add headers of its own.
QByteArray headerValue(const QString& text);
// The user's name and this system's name, as header values.
QByteArray userName();
QByteArray systemName();
// The avatar as the list text the sender expects: "[137, 80, 78]".
QByteArray avatarListText();

} // namespace dravnel::receiver_identity
