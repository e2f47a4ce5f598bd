#include "services/receive/tcp_probe.h"

#include <QHostAddress>

namespace dravnel {

TcpProbe::TcpProbe(const QString& address, quint16 port, int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_address(address)
    , m_port(port)
    , m_timeoutMs(timeoutMs) {
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % late, which would stretch every scan.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { end(false); });
    connect(&m_socket, &QTcpSocket::connected, this, [this] { end(true); });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { end(false); });
}

void TcpProbe::start() {
    const QHostAddress host(m_address);
    if (host.isNull()) {
        // Only numeric addresses are probed; a name would start a look-up.
        QTimer::singleShot(0, this, [this] { end(false); });
        return;
    }
    m_timer.start(m_timeoutMs);
    m_socket.connectToHost(host, m_port);
}

void TcpProbe::end(bool connected) {
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    m_socket.disconnect(this);
    // An immediate close: nothing is sent, the connection is dropped.
    m_socket.abort();
    Q_EMIT finished(connected);
}

} // namespace dravnel
