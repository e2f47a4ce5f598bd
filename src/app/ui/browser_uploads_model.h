#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace dravnel {

class BrowserUploadService;

// The files browser visitors send, one row each with its live progress, newest last.
class BrowserUploadsModel : public QAbstractListModel {
    Q_OBJECT
    // The files that arrived whole.
    Q_PROPERTY(int receivedCount READ receivedCount NOTIFY receivedCountChanged)
public:
    enum Role {
        FileNameRole = Qt::UserRole + 1,
        VisitorRole,
        ProgressRole, // 0 to 1
        StateRole,    // "sending", "done" or "failed"
        DetailRole,   // the saved path, or why it failed
    };

    explicit BrowserUploadsModel(BrowserUploadService& service, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int receivedCount() const { return m_receivedCount; }

Q_SIGNALS:
    void receivedCountChanged();

private:
    struct Row {
        int id = 0;
        QString fileName;
        QString visitor;
        qint64 received = 0;
        qint64 size = 0;
        int shownPercent = 0;
        QString state;
        QString detail;
    };
    int rowOf(int id) const;

    QList<Row> m_rows;
    int m_receivedCount = 0;
};

} // namespace dravnel
