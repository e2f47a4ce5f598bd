#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace dravnel {

class PeerConnection;

// Our client's side of the network: the connections kept open to peers between requests, and
// the owner of every request and exchange that has no owner of its own. Whoever owns the
// services owns one (TransferServices; a test builds its own) and passes it to what talks to
// peers. It lives on the thread that uses it; everything under it ends with it, so a request
// still under way when its owner goes is dropped without a call.
class PeerNetwork : public QObject {
    Q_OBJECT
public:
    explicit PeerNetwork(QObject* parent = nullptr);
    ~PeerNetwork() override;
    PeerNetwork(const PeerNetwork&) = delete;
    PeerNetwork& operator=(const PeerNetwork&) = delete;

    // Closes every connection kept for a next request; the ones in use stay.
    void closeKept();

private:
    friend class PeerConnection;
    friend class PeerExchange;

    // A kept connection to `host`:`port`, or a new one (always a new one when `fresh`).
    PeerConnection* acquire(const QString& host, quint16 port, bool fresh);
    // `connection` has answered and waits for a next request.
    void keep(PeerConnection* connection);
    // `connection` is closing: it is no longer kept.
    void forget(PeerConnection* connection);

    QHash<QString, QList<PeerConnection*>> m_kept; // per "host|port", most recently kept last
};

} // namespace dravnel
