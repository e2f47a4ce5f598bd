#pragma once

#include "models/share_history_model.h"

#include <QAbstractListModel>

namespace dravnel {

// One history (sent or received) as the History page lists it, newest entry first. It holds
// what the last reload() read and nothing more: the page reloads whenever it draws.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
    // False when the last read found no history (absent key or a failed read): the page then
    // shows its empty-state text. A history that is there but empty is available with no rows.
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum class Kind { Sent, Received };
    enum Role {
        FileNameRole = Qt::UserRole + 1,
        FilePathRole,
        DateTextRole,
        // The entry's file-type icon: "svg" (source is an asset path) or "material" (an icon
        // name), and a "#RRGGBB" tint or an empty text.
        IconKindRole,
        IconSourceRole,
        IconTintRole,
        // The file's size as it is now ("1.2 MB"), or that it is no longer there.
        SizeTextRole,
    };

    explicit HistoryListModel(Kind kind, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    bool available() const { return m_available; }

    // Reads the history afresh from the store.
    void reload();
    // The stored path of the entry at `row`, or an empty text.
    QString filePath(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void availableChanged();
    void countChanged();

private:
    Kind m_kind;
    bool m_available = false;
    QList<ShareHistory> m_entries;
};

} // namespace dravnel
