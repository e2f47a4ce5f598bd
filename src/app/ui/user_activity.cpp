/*
 * Tracks idleness by filtering every event of the application. Spontaneous input to a window
 * restarts an elapsed timer, and a single-shot deadline timer, when it fires, works out how much
 * quiet time is left. Input while active only restarts the elapsed timer; check then moves the
 * deadline on by the time remaining. The deadline is started again on input only when leaving
 * idle.
 */
#include "ui/user_activity.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace dravnel {

namespace {

bool isPersonInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        // spontaneous() is true only for events that came from outside the program, not for those
        // it sends or posts itself.
        return event->spontaneous();
    default:
        return false;
    }
}

} // namespace

UserActivity::UserActivity(QObject* parent)
    : QObject(parent) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &UserActivity::check);
    m_sinceInput.start();
    m_deadline.start(m_idleAfterMs);
    // Without an application object no input is seen, and only the deadline changes `idle`.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

UserActivity::~UserActivity() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void UserActivity::setIdleAfter(int ms) {
    // Zero and negative values become 1 ms.
    ms = std::max(1, ms);
    if (ms == m_idleAfterMs)
        return;
    m_idleAfterMs = ms;
    Q_EMIT idleAfterChanged();
    // A new length takes effect at once: shortening it below the time already quiet turns idle on
    // now, and lengthening it reschedules the deadline.
    check();
}

bool UserActivity::eventFilter(QObject* watched, QEvent* event) {
    // Every window's input reaches its QWindow first; the items it is then handed to would only
    // count the same input again.
    if (watched->isWindowType() && isPersonInput(event))
        noteInput();
    return QObject::eventFilter(watched, event);
}

void UserActivity::noteInput() {
    m_sinceInput.restart();
    if (m_idle) {
        setIdle(false);
        // While active the deadline is already running; only leaving idle needs it started again.
        m_deadline.start(m_idleAfterMs);
    }
}

void UserActivity::check() {
    // Example: with 60000 ms and 45000 ms since input, 15000 are left and the deadline is set for
    // them; at 60000 or more, idle turns true and the timer waits for input.
    const qint64 left = m_idleAfterMs - m_sinceInput.elapsed();
    if (left <= 0) {
        m_deadline.stop();
        setIdle(true);
    } else {
        setIdle(false);
        m_deadline.start(int(left));
    }
}

void UserActivity::setIdle(bool idle) {
    // Setting the same value emits nothing.
    if (idle == m_idle)
        return;
    m_idle = idle;
    Q_EMIT idleChanged();
}

} // namespace dravnel
