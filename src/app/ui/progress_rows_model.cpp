/*
 * Presents one row per file name, joining the names from the sender with the per-file state at the
 * same index in FileProgressModel. Names come only from setNames, which resets this model. The
 * file model's dataChanged and modelReset become dataChanged over the state roles of the matching
 * rows, so the row count never follows the file model. Rows beyond the per-file state read a
 * default FileProgress and report HasStateRole false.
 */
#include "ui/progress_rows_model.h"

#include "controllers/percentage_controller.h"
#include "methods/progress_texts.h"
#include "ui/file_icon_roles.h"

namespace dravnel {

ProgressRowsModel::ProgressRowsModel(FileProgressModel& files, QObject* parent)
    : QAbstractListModel(parent)
    , m_files(&files) {
    // File-model rows beyond the names are cut off: with 5 names, a change of state rows 3 to 7
    // redraws rows 3 to 4, and a change of rows 5 to 7 alone redraws nothing.
    connect(&files, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top, const QModelIndex& bottom) {
                const int first = top.row();
                const int last = std::min(bottom.row(), rowCount() - 1);
                if (first <= last)
                    Q_EMIT dataChanged(index(first), index(last), stateRoles());
            });
    // A reset of the per-file state keeps the names, so it is passed on as a state change of every
    // row rather than as a reset of this model.
    connect(&files, &QAbstractItemModel::modelReset, this, [this] {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), stateRoles());
    });
}

// The roles that follow the per-file state; a name and its icon change only with setNames().
QList<int> ProgressRowsModel::stateRoles() {
    return {PercentageRole,  FileStatusRole, StatusTextRole,
            IsCancelledRole, IsReceivedRole, HasStateRole};
}

int ProgressRowsModel::rowCount(const QModelIndex& parent) const {
    // A list model has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant ProgressRowsModel::data(const QModelIndex& index, int role) const {
    // An index out of range or below another row gives an invalid QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const QString& name = m_names.at(row);
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return name;
    case ShownNameRole:
        // Folder paths are used only while they pair one to one with the names; setNames clears
        // them, so old paths never show beside new names.
        return m_folderPaths.size() == m_names.size() ? m_folderPaths.at(row) : name;
    case IconKindRole:
        return fileIconPart(name, FileIconPart::Kind);
    case IconSourceRole:
        return fileIconPart(name, FileIconPart::Source);
    case IconTintRole:
        return fileIconPart(name, FileIconPart::Tint);
    default:
        break;
    }
    // A name beyond the per-file state (the sender listed more files than it announced) shows
    // as waiting.
    const bool hasState = m_files && m_files->isValidRow(row);
    // m_files is a QPointer, so once the file model is destroyed every row reads as having no
    // state.
    const FileProgress state = hasState ? m_files->at(row) : FileProgress{};
    switch (role) {
    case HasStateRole:
        return hasState;
    case PercentageRole:
        return state.percentage;
    case FileStatusRole:
        // A number for QML, which compares it with FileProgressModel.Downloading and the rest.
        return int(state.fileStatus);
    case StatusTextRole:
        // The reconnecting flag shows only while downloading; in any other status it is ignored.
        if (state.reconnecting && state.fileStatus == FileStatus::Downloading)
            return QStringLiteral("Reconnecting…");
        return methods::getStatusWidget(state.fileStatus, state.percentage);
    case IsCancelledRole:
        return state.isCancelled;
    case IsReceivedRole:
        return state.isReceived;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProgressRowsModel::roleNames() const {
    return {{NameRole, "name"},
            {ShownNameRole, "shownName"},
            {IconKindRole, "iconKind"},
            {IconSourceRole, "iconSource"},
            {IconTintRole, "iconTint"},
            {PercentageRole, "percentage"},
            {FileStatusRole, "fileStatus"},
            {StatusTextRole, "statusText"},
            {IsCancelledRole, "isCancelled"},
            {IsReceivedRole, "isReceived"},
            {HasStateRole, "hasState"}};
}

void ProgressRowsModel::setNames(const QStringList& names) {
    // A full reset, because the new names may differ in number and order from the old ones; count
    // is notified separately for the QML property.
    beginResetModel();
    m_names = names;
    m_folderPaths.clear();
    endResetModel();
    Q_EMIT countChanged();
}

void ProgressRowsModel::setFolderPaths(const QStringList& paths) {
    // A list that does not pair with the names is dropped, and with no names there would be no
    // rows to redraw.
    if (paths.size() != m_names.size() || m_names.isEmpty())
        return;
    m_folderPaths = paths;
    // Only ShownNameRole changes; the icon roles follow the name, not the path.
    Q_EMIT dataChanged(index(0), index(int(m_names.size()) - 1), {ShownNameRole});
}

} // namespace dravnel
