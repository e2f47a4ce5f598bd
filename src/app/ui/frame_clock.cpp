/*
 * Gives each window one shared timer: of() finds the window's clock or makes one as its child,
 * callers register while they animate, and the timer runs only while at least one listener is
 * registered.
 */
#include "ui/frame_clock.h"

#include <QWindow>

namespace dravnel {

FrameClock* FrameClock::of(QWindow* window) {
    if (!window)
        return nullptr;
    if (auto* existing = window->findChild<FrameClock*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FrameClock(window);
}

FrameClock::FrameClock(QWindow* window)
    : QObject(window) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::tick);
}

void FrameClock::listen(const QObject* listener) {
    // A set, so a listener that calls listen() twice is removed by a single stopListening().
    m_listeners.insert(listener);
    if (!m_timer.isActive())
        m_timer.start();
}

void FrameClock::stopListening(const QObject* listener) {
    m_listeners.remove(listener);
    if (m_listeners.isEmpty())
        m_timer.stop();
}

} // namespace dravnel
