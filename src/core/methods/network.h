#pragma once

#include <QStringList>
#include <optional>

namespace dravnel::methods {

// The device's addresses on the local network: every non-loopback, non-link-local address whose
// text begins with "192.168", interfaces in system order. Empty when there is none.
QStringList getIP();

// The port the service listens on and receivers connect to: always 4040 in the program.
quint16 servicePort();

// Test seams: tests (and the CLI when DRAVNEL_TEST_ADDRESSES / DRAVNEL_TEST_PORT are set) replace
// the address list, e.g. by a loopback address, and the port. Never used by the program itself.
void setTestAddresses(std::optional<QStringList> addresses);
void setTestPort(std::optional<quint16> port);
// Reads DRAVNEL_TEST_ADDRESSES (comma-separated) and DRAVNEL_TEST_PORT, if set.
void applyTestSettingsFromEnvironment();

} // namespace dravnel::methods
