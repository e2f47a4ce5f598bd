/*
 * Watches the engine's progress, receiver and text holders, and turns their change signals into
 * dirty flags plus a set of changed rows, all held until a single-shot timer fires. schedule
 * starts the timer only when it is idle, so a burst of changes within the interval leads to one
 * flush. flush reads the holders' current values, emits at most one snapshot of each kind and
 * clears the flags. The static apply functions work at the other end: they update a window's copy
 * from a snapshot and skip whatever already matches, so the copy's own signals fire only for real
 * differences.
 */
#include "engine/state_relay.h"

#include "controllers/raw_text_controller.h"

#include <algorithm>

namespace dravnel {

StateRelay::StateRelay(PercentageController& progress, ReceiverDataController& receivers,
                       RawTextController& rawText, QObject* parent)
    : QObject(parent)
    , m_progress(progress)
    , m_receivers(receivers)
    , m_rawText(rawText) {
    // Registered so the snapshot types can be carried over queued connections to another thread.
    qRegisterMetaType<ProgressSnapshot>();
    qRegisterMetaType<ReceiversSnapshot>();
    // The timer is single-shot and schedule does not restart it while it runs, so the first change
    // of a burst sets the deadline. A steady stream of changes still flushes every 50 ms rather
    // than being put off.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &StateRelay::flush);

    FileProgressModel& files = *progress.files();
    connect(&files, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset every row goes over anyway, so the individual changed rows are dropped.
        m_rowsReset = true;
        m_changedRows.clear();
        schedule();
    });
    connect(&files, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                // Every row in the reported range is recorded.
                for (int row = first.row(); row <= last.row(); ++row)
                    m_changedRows.insert(row);
                schedule();
            });
    const auto figures = [this] {
        m_progressDirty = true;
        schedule();
    };
    connect(&progress, &PercentageController::speedChanged, this, figures);
    connect(&progress, &PercentageController::minSpeedChanged, this, figures);
    connect(&progress, &PercentageController::maxSpeedChanged, this, figures);
    connect(&progress, &PercentageController::estimatedTimeChanged, this, figures);
    connect(&progress, &PercentageController::totalTimeElapsedChanged, this, figures);
    connect(&progress, &PercentageController::isFinishedChanged, this, figures);

    connect(&receivers, &QAbstractItemModel::modelReset, this, [this] {
        // A receivers reset means rows vanished; cleared tells the copy to start over rather than
        // merge.
        m_receiversCleared = true;
        m_receiversDirty = true;
        schedule();
    });
    connect(&receivers, &ReceiverDataController::receiverDataChanged, this, [this] {
        m_receiversDirty = true;
        schedule();
    });
    connect(&rawText, &RawTextController::rawTextChanged, this, [this] {
        m_rawTextDirty = true;
        schedule();
    });
}

void StateRelay::schedule() {
    // If the timer is already running, the pending flush will pick up this change too.
    if (!m_timer.isActive())
        m_timer.start();
}

void StateRelay::flush() {
    if (m_progressDirty || m_rowsReset || !m_changedRows.isEmpty()) {
        const FileProgressModel& files = *m_progress.files();
        ProgressSnapshot snapshot;
        // std::exchange reads and clears the flag in one step, so each reset is reported once.
        snapshot.reset = std::exchange(m_rowsReset, false);
        snapshot.count = files.size();
        // After a reset the copy resets too, so it needs every row's values.
        if (snapshot.reset) {
            snapshot.rows.reserve(files.size());
            for (int row = 0; row < files.size(); ++row)
                snapshot.rows.append({row, files.at(row)});
        } else {
            QList<int> changed(m_changedRows.cbegin(), m_changedRows.cend());
            // A QSet has no order; sorting sends the rows in ascending order.
            std::sort(changed.begin(), changed.end());
            for (const int row : changed)
                if (files.isValidRow(row))
                    snapshot.rows.append({row, files.at(row)});
        }
        m_changedRows.clear();
        m_progressDirty = false;
        // The figures go into every progress snapshot, even when only rows changed, so the copy
        // always has the latest ones.
        snapshot.speed = m_progress.speed();
        snapshot.minSpeed = m_progress.minSpeed();
        snapshot.maxSpeed = m_progress.maxSpeed();
        snapshot.estimatedTime = m_progress.estimatedTime();
        snapshot.totalTimeElapsed = m_progress.totalTimeElapsed();
        snapshot.isFinished = m_progress.isFinished();
        Q_EMIT progressChanged(snapshot);
    }
    if (m_receiversDirty) {
        ReceiversSnapshot snapshot;
        snapshot.cleared = std::exchange(m_receiversCleared, false);
        // The whole receiver list goes over each time, and apply works out what differs.
        snapshot.entries = m_receivers.receiverData();
        for (const auto& [id, report] : snapshot.entries)
            snapshot.filesReceived.insert(id, m_receivers.filesReceived(id));
        m_receiversDirty = false;
        Q_EMIT receiversChanged(snapshot);
    }
    // Only the text current at flush time is sent.
    if (std::exchange(m_rawTextDirty, false))
        Q_EMIT rawTextChanged(m_rawText.rawText());
}

void StateRelay::apply(const ProgressSnapshot& snapshot, PercentageController& copy) {
    FileProgressModel& files = *copy.files();
    // The copy also resets when its size differs. For example, a copy that starts with 0 rows
    // while the engine has 3 becomes 3 default rows, then takes the rows the snapshot carries.
    if (snapshot.reset || files.size() != snapshot.count)
        files.reset(snapshot.count);
    // assign ignores rows outside the list and signals only for fields that differ.
    for (const auto& [row, state] : snapshot.rows)
        files.assign(row, state);
    // Each setter skips an equal value, so unchanged figures emit nothing.
    copy.setSpeed(snapshot.speed);
    copy.setMinSpeed(snapshot.minSpeed);
    copy.setMaxSpeed(snapshot.maxSpeed);
    copy.setEstimatedTime(snapshot.estimatedTime);
    copy.setTotalTimeElapsed(snapshot.totalTimeElapsed);
    copy.setIsFinished(snapshot.isFinished);
}

void StateRelay::apply(const ReceiversSnapshot& snapshot, ReceiverDataController& copy) {
    // A copy with more rows than the snapshot cannot drop rows in place, so it is cleared and
    // rebuilt from the snapshot's entries.
    if (snapshot.cleared || copy.rowCount() > int(snapshot.entries.size()))
        copy.clear();
    for (const auto& entry : snapshot.entries) {
        // Named, not a structured binding: the lambda below captures it.
        const QString& id = entry.first;
        const ReceiverReport& report = entry.second;
        // An id missing from the table means not judged, -1, which is how the copy stores it too.
        const int filesReceived = snapshot.filesReceived.value(id, -1);
        const auto& known = copy.receiverData();
        const auto found = std::find_if(known.cbegin(), known.cend(),
                                        [&id](const auto& other) { return other.first == id; });
        // The report and count are identical, so the copy is left alone and emits nothing for this
        // receiver.
        if (found != known.cend() && found->second == report &&
            copy.filesReceived(id) == filesReceived)
            continue;
        // This replaces the row in place or appends it; entries arrive in the engine's order, so a
        // cleared copy is rebuilt in that same order.
        copy.processReceiversData(id, report, filesReceived);
    }
}

} // namespace dravnel
