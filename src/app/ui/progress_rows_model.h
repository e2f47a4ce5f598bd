#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>

namespace dravnel {

class FileProgressModel;

// The rows of the Progress page: one per file name of the transfer, each joined with that
// file's shared state (percentage, status, flags, where it was saved). A change of one file's
// state redraws only its row.
class ProgressRowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        // What the row shows as its name: the path inside a shared folder when the sender
        // told it ("raw/IMG_0001.dng"), the name otherwise.
        ShownNameRole,
        IconKindRole,   // "svg" or "material"
        IconSourceRole, // asset path or Material icon name
        IconTintRole,   // "#RRGGBB" or ""
        PercentageRole,
        FileStatusRole,
        // "Waiting", "Cancelled", "Completed", or the percentage while downloading ("42.0").
        StatusTextRole,
        IsCancelledRole,
        IsReceivedRole,
        // False for a name beyond the per-file state (the sender listed more files than it
        // announced): such a row can be neither cancelled nor restarted.
        HasStateRole,
    };

    explicit ProgressRowsModel(FileProgressModel& files, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setNames(const QStringList& names);
    QString name(int row) const { return m_names.value(row); }
    // The files' paths inside the shared folder, one per name; ignored when they do not match.
    void setFolderPaths(const QStringList& paths);

Q_SIGNALS:
    void countChanged();

private:
    static QList<int> stateRoles();

    QPointer<FileProgressModel> m_files;
    QStringList m_names;
    QStringList m_folderPaths;
};

} // namespace dravnel
