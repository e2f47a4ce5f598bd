#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

class QLocalSocket;

namespace dravnel {

// One window per data store: the first program listens on the window socket (user-only, in the
// user's runtime folder); a later `dravnel FILE…` hands its files over there and ends.
class WindowHandover : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Gives `paths` to the running window; true when one took them.
    static bool handOver(const QStringList& paths);

    // Starts listening; false (with a warning) when the socket cannot be made.
    bool listen();

Q_SIGNALS:
    // A second program asked: the paths it gave that can be shared (maybe none: it still wants
    // the window brought forward).
    void handedOver(const QStringList& paths);

private:
    void serve(QLocalSocket* socket);

    QLocalServer m_server;
};

} // namespace dravnel
