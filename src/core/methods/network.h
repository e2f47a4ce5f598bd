#pragma once

#include <QStringList>

namespace dravnel::methods {

// The device's addresses on the local network: every non-loopback, non-link-local address whose
// text begins with "192.168", interfaces in system order. Empty when there is none.
QStringList getIP();

// The port the service listens on and receivers connect to: 4040. Tests set another through
// ServiceHooks.
quint16 servicePort();

} // namespace dravnel::methods
