#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace dravnel {

// A receiver's latest progress report, as the sender keeps it.
struct ReceiverReport {
    QString hostName;
    QString os;
    QString currentFileName;
    int currentFileNumber = 0; // counted from 1; 0 in the completion report
    int filesCount = 0;
    bool isCompleted = false;

    bool operator==(const ReceiverReport&) const = default;
};

// What the sending side knows about each receiver: one row per receiver id, in the order of each
// receiver's first report; a later report replaces the row in place.
class ReceiverDataController : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY countChanged)
public:
    enum Role {
        ReceiverIdRole = Qt::UserRole + 1,
        HostNameRole,
        OsRole,
        CurrentFileNameRole,
        CurrentFileNumberRole,
        FilesCountRole,
        IsCompletedRole,
        FilesReceivedRole,
        // The status line of a file share (statusText).
        StatusTextRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool isEmpty() const { return m_entries.empty(); }

    // Stores `report` under `receiverId`: a new receiver goes at the end, a known one is
    // replaced in place. `filesReceived`: for a completed entry, how many files the sender
    // served in full to that receiver; -1 when not judged (taken as all).
    void processReceiversData(const QString& receiverId, const ReceiverReport& report,
                              int filesReceived = -1);
    // The map form: keys "receiverID", "hostName", "os", "currentFileName", "currentFileNumber",
    // "filesCount", "isCompleted" and, optionally, "filesReceived"; a numeric id is taken as
    // its decimal text, the file number and "isCompleted" as the wire words them ("3", "true").
    Q_INVOKABLE void processReceiversData(const QVariantMap& report);
    Q_INVOKABLE void clear();

    // Entries in order, each its id and latest report.
    const std::vector<std::pair<QString, ReceiverReport>>& receiverData() const {
        return m_entries;
    }
    // The files served in full to a receiver as its entry last said; -1 when not judged.
    int filesReceived(const QString& receiverId) const {
        return m_filesReceived.value(receiverId, -1);
    }

    // The status line of an entry: what it is fetching, or how it ended. A completion with
    // files not served in full says how many arrived and how many were skipped. A browser
    // visitor between downloads is approved and waiting, or has some of the files.
    static QString statusText(const ReceiverReport& report, int filesReceived, bool isRawText);

Q_SIGNALS:
    void countChanged();
    void receiverDataChanged();

private:
    std::vector<std::pair<QString, ReceiverReport>> m_entries;
    QHash<QString, int> m_filesReceived;
};

} // namespace dravnel

// Carried by SenderService::reportReceived.
Q_DECLARE_METATYPE(dravnel::ReceiverReport)
