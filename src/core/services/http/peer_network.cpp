#include "services/http/peer_network.h"

#include "services/http/peer_connection.h"

namespace dravnel {

namespace {

// Kept connections per peer; a receiver needs two (files and reports).
constexpr qsizetype kMaxKeptPerPeer = 4;

QString keyOf(const QString& host, quint16 port) {
    return host + QLatin1Char('|') + QString::number(port);
}

} // namespace

PeerNetwork::PeerNetwork(QObject* parent)
    : QObject(parent) {}

PeerNetwork::~PeerNetwork() {
    // The connections go first and quietly, so that no exchange or request under way hears of
    // them; the rest of the children follow with the QObject.
    m_kept.clear();
    const QList<PeerConnection*> connections =
        findChildren<PeerConnection*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(connections);
}

void PeerNetwork::closeKept() {
    const auto kept = m_kept;
    for (const QList<PeerConnection*>& connections : kept) {
        for (PeerConnection* connection : connections)
            connection->close();
    }
}

PeerConnection* PeerNetwork::acquire(const QString& host, quint16 port, bool fresh) {
    const QString key = keyOf(host, port);
    while (!fresh) {
        const auto found = m_kept.find(key);
        if (found == m_kept.end())
            break;
        PeerConnection* connection = found->takeLast();
        if (found->isEmpty())
            m_kept.erase(found);
        if (connection->isReusable()) {
            connection->stopIdling();
            return connection;
        }
        connection->close();
    }
    return new PeerConnection(host, port, key, *this);
}

void PeerNetwork::keep(PeerConnection* connection) {
    QList<PeerConnection*>& kept = m_kept[connection->key()];
    kept.append(connection);
    while (kept.size() > kMaxKeptPerPeer)
        kept.first()->close();
}

void PeerNetwork::forget(PeerConnection* connection) {
    const auto found = m_kept.find(connection->key());
    if (found == m_kept.end())
        return;
    found->removeOne(connection);
    if (found->isEmpty())
        m_kept.erase(found);
}

} // namespace dravnel
