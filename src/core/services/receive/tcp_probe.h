#pragma once

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

namespace dravnel {

// Tries one TCP connection and reports whether it was accepted within the time-out. A made
// connection is closed at once, without a graceful shutdown and without sending anything.
class TcpProbe : public QObject {
    Q_OBJECT
public:
    TcpProbe(const QString& address, quint16 port, int timeoutMs, QObject* parent = nullptr);

    void start();
    const QString& address() const { return m_address; }

Q_SIGNALS:
    // Emitted once; the probe may be deleted from the slot.
    void finished(bool connected);

private:
    void end(bool connected);

    QString m_address;
    quint16 m_port;
    int m_timeoutMs;
    QTcpSocket m_socket;
    QTimer m_timer;
    bool m_done = false;
};

} // namespace dravnel
