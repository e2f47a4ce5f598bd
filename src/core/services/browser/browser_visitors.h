#pragma once

#include "controllers/receiver_data_controller.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QString>
#include <optional>

namespace dravnel {

// The browser visitors one share approved. Each holds a random token that only its own address
// may use; the registry lives as long as the share's server, so the tokens end with the share.
// What a visitor downloads becomes its entry in the receivers list, judged from the bytes served.
class BrowserVisitors {
public:
    struct Visitor {
        QHostAddress address;
        QString name;
        QString receiverId; // its key in the receivers list, never a protocol identifier
        QSet<int> filesDone;
        qint64 bytesServed = 0;
    };

    // Registers an approved visitor and answers its new token: 128 random bits, as hex.
    QByteArray admit(const QHostAddress& address, const QString& name);
    // The visitor that `token` names, if it was issued to `address`.
    Visitor* find(const std::optional<QByteArray>& token, const QHostAddress& address);

    // The receivers-list entry for a visitor between downloads: just approved, or after a file
    // ended (how many arrived goes beside it, as the entry's files received).
    static ReceiverReport waiting(const Visitor& visitor, int filesCount);
    // The receivers-list entry for a visitor who starts file `index` (0-based) of `filesCount`.
    static ReceiverReport started(const Visitor& visitor, int index, const QString& fileName,
                                  int filesCount);
    // Counts a file served whole; answers the entry to show, complete once every file was,
    // waiting for the next one otherwise.
    static ReceiverReport served(Visitor& visitor, int index, qint64 bytes, int filesCount);

private:
    QHash<QByteArray, Visitor> m_visitors;
    int m_admitted = 0;
};

} // namespace dravnel
