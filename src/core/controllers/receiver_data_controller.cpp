/*
 * Holds the sending side's view of its receivers as a list model, with one row per receiver id in
 * first-report order, plus a side table of how many files each receiver got in full.
 * processReceiversData either replaces a known row in place or appends a new one, and always ends
 * with receiverDataChanged. The map form reads a wire report and forwards it to that overload.
 * statusText turns a report and its file count into the line a view shows, and clear empties both
 * the rows and the side table.
 */
#include "controllers/receiver_data_controller.h"

#include <algorithm>

namespace dravnel {

int ReceiverDataController::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the root has children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ReceiverDataController::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    // id and report are references into the stored pair, so a lookup copies nothing.
    const auto& [id, report] = m_entries[size_t(index.row())];
    switch (role) {
    case ReceiverIdRole:
        return id;
    case HostNameRole:
        return report.hostName;
    case OsRole:
        return report.os;
    case CurrentFileNameRole:
        return report.currentFileName;
    case CurrentFileNumberRole:
        return report.currentFileNumber;
    case FilesCountRole:
        return report.filesCount;
    case IsCompletedRole:
        return report.isCompleted;
    case FilesReceivedRole:
        // This count is not part of the report; it comes from m_filesReceived, so it is -1 when
        // the last report did not judge it.
        return filesReceived(id);
    case StatusTextRole:
        // Views always get the file-share wording; the text line needs isRawText true, which only
        // a direct caller of statusText can pass.
        return statusText(report, filesReceived(id), false);
    default:
        return {};
    }
}

QHash<int, QByteArray> ReceiverDataController::roleNames() const {
    return {{ReceiverIdRole, "receiverId"},
            {HostNameRole, "hostName"},
            {OsRole, "os"},
            {CurrentFileNameRole, "currentFileName"},
            {CurrentFileNumberRole, "currentFileNumber"},
            {FilesCountRole, "filesCount"},
            {IsCompletedRole, "isCompleted"},
            {FilesReceivedRole, "filesReceived"},
            {StatusTextRole, "statusText"}};
}

void ReceiverDataController::processReceiversData(const QString& receiverId,
                                                  const ReceiverReport& report, int filesReceived) {
    // A negative count erases the receiver's entry, so filesReceived answers -1; any other value
    // overwrites the entry.
    if (filesReceived < 0)
        m_filesReceived.remove(receiverId);
    else
        m_filesReceived.insert(receiverId, filesReceived);
    // A linear search by id. Ids stay unique in m_entries because a known id is always updated,
    // never appended again.
    const auto known = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return entry.first == receiverId; });
    if (known != m_entries.end()) {
        known->second = report;
        const QModelIndex changed = index(int(known - m_entries.begin()));
        // No roles are named, so every role of the row is refreshed, including the derived status
        // text.
        Q_EMIT dataChanged(changed, changed);
    } else {
        const int row = rowCount();
        beginInsertRows({}, row, row);
        m_entries.emplace_back(receiverId, report);
        endInsertRows();
        // count and isEmpty share countChanged, which fires here only when a row is added.
        Q_EMIT countChanged();
    }
    Q_EMIT receiverDataChanged();
}

void ReceiverDataController::processReceiversData(const QVariantMap& report) {
    const QVariant id = report.value(QStringLiteral("receiverID"));
    processReceiversData(
        id.toString(),
        ReceiverReport{
            report.value(QStringLiteral("hostName")).toString(),
            report.value(QStringLiteral("os")).toString(),
            report.value(QStringLiteral("currentFileName")).toString(),
            report.value(QStringLiteral("currentFileNumber")).toInt(),
            report.value(QStringLiteral("filesCount")).toInt(),
            report.value(QStringLiteral("isCompleted")).toString() == QLatin1String("true"),
        },
        report.value(QStringLiteral("filesReceived"), -1).toInt());
}

QString ReceiverDataController::statusText(const ReceiverReport& report, int filesReceived,
                                           bool isRawText) {
    // A visitor's browser fetches one file at a time, as the person chooses.
    if (!report.isCompleted && report.currentFileNumber == 0 &&
        report.os == QLatin1String("browser")) {
        // Browser case: not completed and no file under way. For example, filesCount 5 and
        // filesReceived 2 give "2 of 5 files downloaded".
        if (filesReceived <= 0)
            return QStringLiteral("Approved, waiting");
        return QStringLiteral("%1 of %2 files downloaded")
            .arg(filesReceived)
            .arg(report.filesCount);
    }
    if (!report.isCompleted) {
        return QStringLiteral("Sending '%1' (%2 out of %3 files)")
            .arg(report.currentFileName)
            .arg(report.currentFileNumber)
            .arg(report.filesCount);
    }
    if (isRawText)
        return QStringLiteral("Text is received");
    // -1 (not judged) counts as all, and so does any figure at or above filesCount.
    if (filesReceived < 0 || filesReceived >= report.filesCount)
        return QStringLiteral("All files sent");
    // For example, filesCount 4 and filesReceived 3 give "3 of 4 files received, 1 skipped".
    return QStringLiteral("%1 of %2 %3 received, %4 skipped")
        .arg(filesReceived)
        .arg(report.filesCount)
        .arg(report.filesCount == 1 ? QStringLiteral("file") : QStringLiteral("files"))
        .arg(report.filesCount - filesReceived);
}

void ReceiverDataController::clear() {
    m_filesReceived.clear();
    // The side table is emptied even when there are no rows, but signals go out only if rows
    // existed.
    if (m_entries.empty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
    Q_EMIT countChanged();
    Q_EMIT receiverDataChanged();
}

} // namespace dravnel
