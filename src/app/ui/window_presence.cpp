/*
 * Tracks whether a window can be seen. of() finds or makes one tracker per window and parents it
 * to that window. Window events, visibility changes and the X11 obscurity flag all lead into
 * update(), which recomputes the combined state and emits seenChanged only when it flips.
 */
#include "ui/window_presence.h"

#include "ui/x11_obscurity.h"

#include <QEvent>

namespace dravnel {

// A direct child of the window is reused, so repeated calls do not stack a second tracker.
WindowPresence* WindowPresence::of(QWindow* window) {
    if (!window)
        return nullptr;
    if (auto* existing = window->findChild<WindowPresence*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowPresence(window);
}

WindowPresence::WindowPresence(QWindow* window)
    : QObject(window)
    , m_window(window)
    , m_obscurity(new X11Obscurity(window, this)) {
    window->installEventFilter(this);
    connect(window, &QWindow::visibilityChanged, this, &WindowPresence::update);
    connect(m_obscurity, &X11Obscurity::obscuredChanged, this, &WindowPresence::update);
    // Sets the first state at once, so isSeen() is right before any event arrives.
    update();
}

bool WindowPresence::eventFilter(QObject* watched, QEvent* event) {
    // Exposure has no signal of its own; the window's platform side is made on the first show.
    if (watched == m_window &&
        (event->type() == QEvent::Expose || event->type() == QEvent::PlatformSurface ||
         event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        m_obscurity->watch();
        update();
    }
    return QObject::eventFilter(watched, event);
}

void WindowPresence::update() {
    const QWindow::Visibility visibility = m_window ? m_window->visibility() : QWindow::Hidden;
    const bool seen = m_window && m_window->isVisible() && visibility != QWindow::Hidden &&
                      visibility != QWindow::Minimized && m_window->isExposed() &&
                      !m_obscurity->isObscured();
    if (seen == m_seen)
        return;
    m_seen = seen;
    Q_EMIT seenChanged(seen);
}

} // namespace dravnel
