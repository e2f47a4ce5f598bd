/*
 * Turns a stored share history into rows for QML. reload() reads the sent or received history,
 * swaps it in under a model reset and signals only the properties that changed. data() then
 * answers each role from the held entry, reading the file's size from disk each time it is asked.
 */
#include "ui/history_list_model.h"

#include "methods/history.h"
#include "ui/file_icon_roles.h"
#include "ui/size_text.h"

#include <QFileInfo>

namespace dravnel {

namespace {

// Gives nullopt when either the outer or the inner stored value is empty; otherwise converts the
// history with HistoryList::formData.
std::optional<HistoryList> readHistory(HistoryListModel::Kind kind) {
    const auto stored = kind == HistoryListModel::Kind::Sent ? methods::getSentFileHistory()
                                                             : methods::getHistory();
    if (!stored || !*stored)
        return std::nullopt;
    return HistoryList::formData(**stored);
}

} // namespace

HistoryListModel::HistoryListModel(Kind kind, QObject* parent)
    : QAbstractListModel(parent)
    , m_kind(kind) {}

void HistoryListModel::reload() {
    const auto history = readHistory(m_kind);
    // Taken before the reset so that the change signals fire only on a real change: 3 rows before
    // and 3 after emits no countChanged.
    const int oldCount = rowCount();
    const bool wasAvailable = m_available;
    beginResetModel();
    m_available = history.has_value();
    m_entries = history ? history->historyList : QList<ShareHistory>();
    endResetModel();
    if (m_available != wasAvailable)
        Q_EMIT availableChanged();
    if (rowCount() != oldCount)
        Q_EMIT countChanged();
}

QString HistoryListModel::filePath(int row) const {
    // A row past the end, such as one from before a reload, or -1 gives an empty path.
    return row >= 0 && row < m_entries.size() ? m_entries[row].filePath : QString();
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ShareHistory& entry = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case FileNameRole:
        return entry.fileName;
    case FilePathRole:
        return entry.filePath;
    case DateTextRole:
        return methods::getDateString(entry.date);
    case IconKindRole:
        return fileIconPart(entry.fileName, FileIconPart::Kind);
    case IconSourceRole:
        return fileIconPart(entry.fileName, FileIconPart::Source);
    case IconTintRole:
        return fileIconPart(entry.fileName, FileIconPart::Tint);
    case SizeTextRole: {
        const QFileInfo file(entry.filePath);
        // Checked on each call, so a file deleted since the reload shows "No longer there" while
        // its entry stays.
        return file.isFile() ? sizeText(file.size()) : tr("No longer there");
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const {
    return {{FileNameRole, "fileName"}, {FilePathRole, "filePath"},     {DateTextRole, "dateText"},
            {IconKindRole, "iconKind"}, {IconSourceRole, "iconSource"}, {IconTintRole, "iconTint"},
            {SizeTextRole, "sizeText"}};
}

} // namespace dravnel
