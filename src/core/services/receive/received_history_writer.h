#pragma once

#include "common/result.h"
#include "store/value.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace dravnel {

// Records received files in the history, coalescing the writes: the whole history is one stored
// value, so writing it once per file would cost time growing with the history for every file
// of a share of thousands. Entries are dated when added and written together when a short
// delay after the first one has passed, on flush(), and when the writer ends.
class ReceivedHistoryWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDelayMs = 1000;

    explicit ReceivedHistoryWriter(QObject* parent = nullptr);
    ~ReceivedHistoryWriter() override;

    void setDelayMs(int ms) { m_timer.setInterval(ms); }
    // Keeps `path` to be recorded; starts the delay unless it is already running.
    void add(const QString& path);
    // Writes what is kept now. A failed write is reported through writeFailed.
    void flush();
    int pendingCount() const { return int(m_pending.size()); }

Q_SIGNALS:
    void writeFailed(const QString& reason);

private:
    store::ValueList m_pending;
    QTimer m_timer;
};

} // namespace dravnel
