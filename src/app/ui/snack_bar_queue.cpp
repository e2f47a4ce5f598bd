/*
 * Keeps snack-bar messages in a first-in, first-out queue and shows them one at a time. Two
 * single-shot timers drive it: the timeout ends the bar on show, and the gap holds back the next
 * bar until the last one has gone.
 */
#include "ui/snack_bar_queue.h"

namespace dravnel {

SnackBarQueue::SnackBarQueue(QObject* parent)
    : QObject(parent) {
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kShowMilliseconds);
    connect(&m_timeout, &QTimer::timeout, this, &SnackBarQueue::dismiss);
    m_gap.setSingleShot(true);
    m_gap.setInterval(kGapMilliseconds);
    connect(&m_gap, &QTimer::timeout, this, &SnackBarQueue::showNext);
}

void SnackBarQueue::showSnackBar(const QString& text) {
    enqueue({text, true});
}

void SnackBarQueue::showPlainSnackBar(const QString& text) {
    enqueue({text, false});
}

void SnackBarQueue::enqueue(Entry entry) {
    m_queue.enqueue(std::move(entry));
    Q_EMIT pendingChanged();
    // A new entry shows at once only when no bar is up and no gap is running; otherwise the end of
    // the gap picks it up.
    if (!m_showing && !m_gap.isActive())
        showNext();
}

void SnackBarQueue::dismiss() {
    // A dismiss with nothing shown, such as a swipe after the timeout, is ignored.
    if (!m_showing)
        return;
    m_timeout.stop();
    m_showing = false;
    Q_EMIT currentChanged();
    // The gap starts only when more entries wait; an entry that arrives later, with no gap
    // running, shows straight away.
    if (!m_queue.isEmpty())
        m_gap.start();
}

void SnackBarQueue::showNext() {
    if (m_queue.isEmpty())
        return;
    m_current = m_queue.dequeue();
    m_showing = true;
    Q_EMIT pendingChanged();
    Q_EMIT currentChanged();
    m_timeout.start();
}

} // namespace dravnel
