/*
 * Passes file paths from a second start of the program to the running window over a local socket.
 * handOver is the caller's side: it connects, writes the encoded list and blocks until an "ok"
 * line comes back. listen and serve are the window's side: each connection gets one line, bounded
 * in size and in time, which is decoded and answered. The paths, filtered through shareablePaths,
 * then go out in handedOver.
 */
#include "ui/window_handover.h"

#include "startup/window_socket.h"
#include "ui/shareable_paths.h"
#include "ui/ui_logging.h"

#include <QLocalSocket>
#include <QTimer>

namespace dravnel {

namespace {
// Each blocking step of handOver waits at most this long: connecting, writing, and each wait for
// data.
constexpr int kAnswerTimeoutMs = 3000;
// A caller that has not sent its whole list by then is dropped.
constexpr int kReadTimeoutMs = 5000;
const QByteArray kTaken = QByteArrayLiteral("ok\n");

// abort cuts the connection at once, and deleteLater frees the socket only later, so a socket can
// be dropped from inside its own handlers.
void drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}
} // namespace

bool WindowHandover::handOver(const QStringList& paths) {
    const QString name = window_socket::path();
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kAnswerTimeoutMs))
        return false;
    // Only the first kMaxPaths paths are sent; the rest are left out without notice.
    socket.write(window_socket::encode(paths.mid(0, window_socket::kMaxPaths)));
    if (!socket.waitForBytesWritten(kAnswerTimeoutMs))
        return false;
    // Waits until a whole line has arrived; any wait that runs out fails the handover.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs))
            return false;
    }
    // Any answer other than exactly "ok\n" counts as refused.
    return socket.readLine() == kTaken;
}

bool WindowHandover::listen() {
    const QString name = window_socket::path();
    if (name.isEmpty())
        return false;
    // UserAccessOption limits the socket to the user running the program.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name)) {
        // Left behind by a window that ended without closing it: no one answered there.
        QLocalServer::removeServer(name);
        if (!m_server.listen(name)) {
            qCWarning(lcUi).noquote()
                << "A second start cannot hand files to this window:" << m_server.errorString();
            return false;
        }
    }
    // Takes every waiting connection, since one signal can stand for several.
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
    return true;
}

void WindowHandover::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The timer belongs to the socket, so it goes away with a socket that ends first; otherwise it
    // drops a caller still there after 5 seconds.
    QTimer::singleShot(kReadTimeoutMs, socket, [socket] { drop(socket); });
    // A buffer one byte larger than the limit lets bytesAvailable pass the limit, which is how an
    // overlong line with no newline is caught.
    socket->setReadBufferSize(window_socket::kMaxMessageBytes + 1);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > window_socket::kMaxMessageBytes)
                drop(socket);
            return;
        }
        const QByteArray line = socket->readLine(window_socket::kMaxMessageBytes + 1).trimmed();
        const std::optional<QStringList> paths = window_socket::decode(line);
        if (!paths) {
            drop(socket);
            return;
        }
        // "ok" is sent once the line decodes, even when shareablePaths keeps none of its paths.
        socket->write(kTaken);
        socket->disconnectFromServer();
        Q_EMIT handedOver(shareablePaths(*paths));
    });
}

} // namespace dravnel
