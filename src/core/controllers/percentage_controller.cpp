/*
 * Keeps the receiving side's per-file progress rows and the transfer's overall figures, and
 * announces a change only when a value actually differs. FileProgressModel holds one Row per file.
 * Its setters go through update, which emits dataChanged for one row and one role, while assign
 * copies a whole Row and names every differing role in a single signal. setReceived and assign
 * keep a running count of received rows. PercentageController owns the model, six property figures
 * and a list of cancel tokens indexed by file number.
 */
#include "controllers/percentage_controller.h"

namespace dravnel {

int FileProgressModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invisible root has children, so any valid parent gets zero rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FileProgressModel::data(const QModelIndex& index, int role) const {
    // An index from a stale view, or a row outside the list, gets an empty QVariant and never
    // touches m_rows.
    if (!index.isValid() || !isValidRow(index.row()))
        return {};
    const FileProgress& row = at(index.row());
    switch (role) {
    case PercentageRole:
        return row.percentage;
    case IsCancelledRole:
        return row.isCancelled;
    case IsReceivedRole:
        return row.isReceived;
    case FileStatusRole:
        return QVariant::fromValue(row.fileStatus);
    case SavedPathRole:
        return row.savedPath;
    case ReconnectingRole:
        return row.reconnecting;
    default:
        return {};
    }
}

QHash<int, QByteArray> FileProgressModel::roleNames() const {
    return {{PercentageRole, "percentage"}, {IsCancelledRole, "isCancelled"},
            {IsReceivedRole, "isReceived"}, {FileStatusRole, "fileStatus"},
            {SavedPathRole, "savedPath"},   {ReconnectingRole, "reconnecting"}};
}

void FileProgressModel::reset(int count) {
    beginResetModel();
    // A negative count is clamped to zero, so reset(-3) leaves an empty list; every row takes
    // Row's defaults.
    m_rows.assign(size_t(qMax(0, count)), Row{});
    // Every fresh row is unreceived, so the running count starts over at zero.
    m_receivedCount = 0;
    endResetModel();
    // Sent after endResetModel, so anyone reading count sees the new size.
    Q_EMIT countChanged();
}

template <typename T>
void FileProgressModel::update(int row, T Row::*field, const T& value, Role role) {
    if (!isValidRow(row))
        return;
    T& slot = m_rows[size_t(row)].*field;
    // Equal values return early, so writing the same percentage twice sends one signal at most.
    if (slot == value)
        return;
    slot = value;
    const QModelIndex changed = index(row);
    // Only the one role is named, so a view refreshes just that field of that row.
    Q_EMIT dataChanged(changed, changed, {role});
}

void FileProgressModel::setPercentage(int row, double value) {
    update(row, &Row::percentage, value, PercentageRole);
}

void FileProgressModel::setCancelled(int row, bool value) {
    update(row, &Row::isCancelled, value, IsCancelledRole);
}

void FileProgressModel::setReceived(int row, bool value) {
    // The count must move before update writes the field, because the comparison needs the old
    // value. Setting true twice adds one only, since the second call sees no difference.
    if (isValidRow(row) && at(row).isReceived != value)
        m_receivedCount += value ? 1 : -1;
    update(row, &Row::isReceived, value, IsReceivedRole);
}

void FileProgressModel::setFileStatus(int row, FileStatus value) {
    update(row, &Row::fileStatus, value, FileStatusRole);
}

void FileProgressModel::setSavedPath(int row, const QString& value) {
    update(row, &Row::savedPath, value, SavedPathRole);
}

void FileProgressModel::setReconnecting(int row, bool value) {
    update(row, &Row::reconnecting, value, ReconnectingRole);
}

void FileProgressModel::assign(int row, const Row& state) {
    if (!isValidRow(row))
        return;
    Row& slot = m_rows[size_t(row)];
    QList<int> roles;
    // Copies a field only when it differs and records its role, so the final signal lists only
    // what changed.
    const auto take = [&roles](auto& field, const auto& value, Role role) {
        if (field == value)
            return;
        field = value;
        roles.append(role);
    };
    // Adjusted before take overwrites isReceived, for the same reason as in setReceived.
    if (slot.isReceived != state.isReceived)
        m_receivedCount += state.isReceived ? 1 : -1;
    take(slot.percentage, state.percentage, PercentageRole);
    take(slot.isCancelled, state.isCancelled, IsCancelledRole);
    take(slot.isReceived, state.isReceived, IsReceivedRole);
    take(slot.fileStatus, state.fileStatus, FileStatusRole);
    take(slot.savedPath, state.savedPath, SavedPathRole);
    take(slot.reconnecting, state.reconnecting, ReconnectingRole);
    // Nothing differed, so no signal is sent.
    if (roles.isEmpty())
        return;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, roles);
}

PercentageController::PercentageController(QObject* parent)
    : QObject(parent)
    , m_files(this) {}

namespace {
// Sets a property's member and announces the change only when the value really changed.
template <typename T, typename Object>
void assign(Object* object, T& member, const T& value, void (Object::*changed)()) {
    if (member == value)
        return;
    member = value;
    Q_EMIT(object->*changed)();
}
} // namespace

void PercentageController::setSpeed(double value) {
    assign(this, m_speed, double(value), &PercentageController::speedChanged);
}

void PercentageController::setMinSpeed(double value) {
    assign(this, m_minSpeed, double(value), &PercentageController::minSpeedChanged);
}

void PercentageController::setMaxSpeed(double value) {
    assign(this, m_maxSpeed, double(value), &PercentageController::maxSpeedChanged);
}

void PercentageController::setEstimatedTime(const QString& value) {
    assign(this, m_estimatedTime, QString(value), &PercentageController::estimatedTimeChanged);
}

void PercentageController::setTotalTimeElapsed(int value) {
    assign(this, m_totalTimeElapsed, int(value), &PercentageController::totalTimeElapsedChanged);
}

void PercentageController::setIsFinished(bool value) {
    assign(this, m_isFinished, bool(value), &PercentageController::isFinishedChanged);
}

void PercentageController::generatePercentageList(int filesCount) {
    m_files.reset(filesCount);
}

CancelTokenPtr PercentageController::cancelToken(int index) const {
    // A negative or out-of-range index gives null. A slot inside the list can also be null,
    // because newCancelToken fills only the slot it is asked for.
    if (index < 0 || size_t(index) >= m_cancelTokenList.size())
        return nullptr;
    return m_cancelTokenList[size_t(index)];
}

CancelTokenPtr PercentageController::newCancelToken(int index) {
    Q_ASSERT(index >= 0);
    // The list grows to index + 1. For example, newCancelToken(3) on an empty list makes four
    // slots, and slots 0 to 2 stay null until their own attempts start.
    if (size_t(index) >= m_cancelTokenList.size())
        m_cancelTokenList.resize(size_t(index) + 1);
    auto token = std::make_shared<CancelToken>();
    // Replaces any earlier token at this index. Whoever holds the old one keeps its shared copy,
    // but cancelToken now returns the new one.
    m_cancelTokenList[size_t(index)] = token;
    return token;
}

} // namespace dravnel
