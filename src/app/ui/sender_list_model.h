#pragma once

#include "models/sender_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QUrl>

namespace dravnel {

class SenderAvatars;

// The senders a scan found, as the Receive page's cards show them.
class SenderListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        HostRole = Qt::UserRole + 1,
        IpRole,
        OsRole,
        // "Raw text" for a text share, "<n> file(s)" otherwise.
        FilesTextRole,
        // The sender's own picture, or the first built-in avatar when it sent none.
        AvatarUrlRole,
    };

    // The senders' pictures go into `avatars`, which outlives this model.
    explicit SenderListModel(SenderAvatars& avatars, QObject* parent = nullptr);
    ~SenderListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setSenders(const QList<SenderModel>& senders);
    const QList<SenderModel>& senders() const { return m_senders; }

Q_SIGNALS:
    void countChanged();

private:
    void forgetAvatars();

    SenderAvatars& m_avatarSet;

    QList<SenderModel> m_senders;
    QList<QUrl> m_avatars; // empty where the sender sent no usable picture
};

} // namespace dravnel
