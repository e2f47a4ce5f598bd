#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>

class QWindow;

namespace dravnel {

// One beat, at most 30 a second, for every animation of a window, so that two animations on a
// page are drawn in the same frame of the window rather than each in a frame of its own. It runs
// only while some animation plays. One per window, made on first use and owned by the window.
class FrameClock : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 34; // 1000 / 30, rounded up

    static FrameClock* of(QWindow* window);

    // A listener that plays keeps the clock going until it stops listening.
    void listen(const QObject* listener);
    void stopListening(const QObject* listener);

Q_SIGNALS:
    void tick();

private:
    explicit FrameClock(QWindow* window);

    QTimer m_timer;
    QSet<const QObject*> m_listeners;
};

} // namespace dravnel
