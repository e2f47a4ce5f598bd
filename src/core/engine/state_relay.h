#pragma once

#include "controllers/percentage_controller.h"
#include "controllers/receiver_data_controller.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <utility>
#include <vector>

namespace dravnel {

class RawTextController;

// What changed in a transfer's progress since the last snapshot: the rows that changed (every
// row after a reset) and the transfer's figures.
struct ProgressSnapshot {
    bool reset = false;
    int count = 0;
    QList<std::pair<int, FileProgress>> rows;
    double speed = 0.0;
    double minSpeed = 0.0;
    double maxSpeed = 0.0;
    QString estimatedTime;
    int totalTimeElapsed = 0;
    bool isFinished = false;
};

// Every receiver the sender knows of, with how many files each had in full.
struct ReceiversSnapshot {
    bool cleared = false;
    std::vector<std::pair<QString, ReceiverReport>> entries;
    QHash<QString, int> filesReceived;
};

// Carries the engine's state holders to a window's copies of them, coalesced: whatever changes
// within one interval (50 ms, so at most 20 updates a second) goes over as one snapshot, and the
// last state always does. Lives on the engine's thread beside the holders it watches; the copies
// connect to its signals from their own thread (the connections are queued) and apply them with
// the apply functions, which change only what differs, so a view redraws only changed rows.
class StateRelay : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 50;

    StateRelay(PercentageController& progress, ReceiverDataController& receivers,
               RawTextController& rawText, QObject* parent = nullptr);

    static void apply(const ProgressSnapshot& snapshot, PercentageController& copy);
    static void apply(const ReceiversSnapshot& snapshot, ReceiverDataController& copy);

Q_SIGNALS:
    void progressChanged(const dravnel::ProgressSnapshot& snapshot);
    void receiversChanged(const dravnel::ReceiversSnapshot& snapshot);
    void rawTextChanged(const QString& text);

private:
    void schedule();
    void flush();

    PercentageController& m_progress;
    ReceiverDataController& m_receivers;
    RawTextController& m_rawText;
    QTimer m_timer;
    bool m_progressDirty = false;
    bool m_rowsReset = false;
    QSet<int> m_changedRows;
    bool m_receiversDirty = false;
    bool m_receiversCleared = false;
    bool m_rawTextDirty = false;
};

} // namespace dravnel

Q_DECLARE_METATYPE(dravnel::ProgressSnapshot)
Q_DECLARE_METATYPE(dravnel::ReceiversSnapshot)
