#pragma once

#include "services/send/sender_routes.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>

namespace dravnel {

// What one share handed to each address, and the receivers-list entries that follow from it.
// Receivers name themselves only in their reports and fetch without saying who they are, so
// what was served is kept per address and a receiver is judged by its reports' address.
// A receiver's completion counts the files it really got; a file it fetches again after it
// reported completion shows as under way until that fetch ends, and then completion returns.
class DeliveryLedger {
public:
    using Publish = std::function<void(const sender_routes::ProgressReport&)>;

    explicit DeliveryLedger(Publish publish);

    // An approved access request: whoever later fetches the text from `peer` goes by this name.
    void approved(const QHostAddress& peer, const QString& name, const QString& os);
    // A receiver's own progress report, sent from `peer`.
    void reported(const QHostAddress& peer, const sender_routes::ProgressReport& progress);
    // An answer with file `index` (of `size` bytes) from offset `from` ended, completely
    // (`complete`) or not, after `bytes` bytes of it were handed to `peer`.
    void served(const QHostAddress& peer, int index, qint64 size, qint64 from, qint64 bytes,
                bool complete);
    // The text answer was handed to `peer` in full.
    void textServed(const QHostAddress& peer);

    // Every byte of file `index` was handed to `peer`, in one answer or over several.
    bool isServedInFull(const QHostAddress& peer, int index) const;
    // How many of the first `filesCount` files were served in full to `peer`.
    int filesServedInFull(const QHostAddress& peer, int filesCount) const;

private:
    struct Receiver {
        QString peer;
        ReceiverReport last;
        bool completed = false;
        // Files (numbered from 1) reported after completion whose answers have not ended yet.
        QSet<int> fetchingAgain;
        // Answers (by 0-based index) that ended after completion before any report named them:
        // a small file's report can arrive after the file itself.
        QHash<int, int> unclaimedEnds;
        int shownReceived = -1;
    };
    // The byte ranges of one file handed to one address, [first, end), merged.
    struct FileSpans {
        qint64 size = 0;
        bool whole = false;
        QList<QPair<qint64, qint64>> spans;
    };

    // Everything handed to one address, with a running count of the files served in full so
    // that counting them does not walk every file of the share for every answer.
    struct AddressFiles {
        QHash<int, FileSpans> files; // file index -> spans
        int wholeCount = 0;
        int highestWhole = -1; // the highest index ever served in full
    };

    static QString key(const QHostAddress& peer);
    int servedCount(const QString& peer, int filesCount) const;
    void publishCompletion(const QString& id, Receiver& receiver);

    Publish m_publish;
    QHash<QString, QPair<QString, QString>> m_approved; // address -> name, system
    QHash<QString, AddressFiles> m_files;               // address -> what it was handed
    QHash<QString, Receiver> m_receivers;               // receiver id -> standing
};

} // namespace dravnel
