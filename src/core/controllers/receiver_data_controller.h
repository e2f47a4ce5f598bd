#pragma once

#include <QAbstractListModel>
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
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool isEmpty() const { return m_entries.empty(); }

    // Stores `report` under `receiverId`: a new receiver goes at the end, a known one is
    // replaced in place.
    void processReceiversData(const QString& receiverId, const ReceiverReport& report);
    // The map form: keys "receiverID", "hostName", "os", "currentFileName", "currentFileNumber",
    // "filesCount", "isCompleted"; a numeric id is taken as its decimal text, the file number
    // and "isCompleted" as the wire words them ("3", "true").
    Q_INVOKABLE void processReceiversData(const QVariantMap& report);
    Q_INVOKABLE void clear();

    // Entries in order, each its id and latest report.
    const std::vector<std::pair<QString, ReceiverReport>>& receiverData() const {
        return m_entries;
    }

Q_SIGNALS:
    void countChanged();
    void receiverDataChanged();

private:
    std::vector<std::pair<QString, ReceiverReport>> m_entries;
};

} // namespace dravnel

// Carried by SenderService::reportReceived.
Q_DECLARE_METATYPE(dravnel::ReceiverReport)
