/*
 * Holds the scan's senders with one avatar URL per row, index by index; setSenders registers each
 * picture in the shared avatar set, and the next reset or the destructor removes them from it
 * again.
 */
#include "ui/sender_list_model.h"

#include "app_data/app_data.h"
#include "ui/sender_avatars.h"

namespace dravnel {

namespace {
const QUrl kDefaultAvatar(QStringLiteral("qrc:/") + app_data::kDefaultAvatarPath);
}

SenderListModel::SenderListModel(SenderAvatars& avatars, QObject* parent)
    : QAbstractListModel(parent)
    , m_avatarSet(avatars) {}

SenderListModel::~SenderListModel() {
    forgetAvatars();
}

int SenderListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invalid root parent has rows.
    return parent.isValid() ? 0 : int(m_senders.size());
}

QVariant SenderListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SenderModel& sender = m_senders.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case HostRole:
        return sender.host;
    case IpRole:
        return sender.ip.value_or(QString());
    case OsRole:
        return sender.os;
    case FilesTextRole:
        return sender.isRawText() ? QStringLiteral("Raw text")
                                  : QStringLiteral("%1 file(s)").arg(sender.filesCount.value_or(0));
    case AvatarUrlRole: {
        const QUrl& avatar = m_avatars.at(index.row());
        // Rows whose sender sent no usable picture fall back to the built-in avatar.
        return avatar.isEmpty() ? kDefaultAvatar : avatar;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> SenderListModel::roleNames() const {
    return {{HostRole, "host"},
            {IpRole, "ip"},
            {OsRole, "os"},
            {FilesTextRole, "filesText"},
            {AvatarUrlRole, "avatarUrl"}};
}

void SenderListModel::setSenders(const QList<SenderModel>& senders) {
    beginResetModel();
    // The old pictures leave the shared set inside the reset, while views are told the rows are
    // going away.
    forgetAvatars();
    m_senders = senders;
    for (const SenderModel& sender : senders)
        m_avatars.append(sender.avatar ? m_avatarSet.add(*sender.avatar) : QUrl());
    endResetModel();
    // Emitted on every reset, even when the count stays the same.
    Q_EMIT countChanged();
}

void SenderListModel::forgetAvatars() {
    for (const QUrl& avatar : std::as_const(m_avatars))
        m_avatarSet.remove(avatar);
    m_avatars.clear();
}

} // namespace dravnel
