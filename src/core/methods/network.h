#pragma once

#include "platform/platform.h"

#include <QHostAddress>
#include <QList>
#include <QStringList>

namespace dravnel::methods {

// Which private network an address belongs to, in the order candidates are ranked.
enum class AddressRank { Home192 = 0, Private10 = 1, Private172 = 2, NotPrivate = 3 };
AddressRank rankOf(const QHostAddress& address);
// 192.168/16, 10/8 or 172.16/12.
bool isPrivateIPv4(const QHostAddress& address);

// Interfaces of virtual machines and containers (virbr0, docker0, br-…, veth…, vmnet…,
// vboxnet…): their networks rarely hold another computer of the user.
bool isVirtualBridge(const QString& interfaceName);

// The addresses to serve on and scan from, best first: private IPv4 addresses of real
// interfaces, 192.168 before 10/8 before 172.16/12, interfaces in system order within each
// rank; private addresses of virtual bridges only when no real one exists. Empty when there is
// none. The first is the one a share shows.
QStringList candidateAddresses(const QList<InterfaceAddress>& interfaces);

// The device's candidate addresses (candidateAddresses of the platform's interfaces).
QStringList getIP();

// Every address the device has (IPv4 and IPv6, loopback and link-local left out), for messages
// that explain why none qualifies.
QStringList allAddresses();

// The port the service listens on and receivers connect to: 4040. Tests set another through
// ServiceHooks.
quint16 servicePort();

} // namespace dravnel::methods
