#pragma once

#include "common/result.h"

#include <QString>

namespace dravnel {

// A sender's address as the user typed or pasted it.
struct TypedAddress {
    QString host; // dotted IPv4
    quint16 port = 0;
};

// Reads "192.168.1.20", "192.168.1.20:4040" or the URL of a share's QR code
// ("http://192.168.1.20:4040/dravnel-server"); `defaultPort` where none is given. Anything else
// is refused with a message for the user, and so is an address outside the private networks and
// loopback: Dravnel never reaches past the local network.
Result<TypedAddress> parseTypedAddress(const QString& text, quint16 defaultPort);

} // namespace dravnel
