/*
 * Reports whether an X11 window is fully covered. It asks the X server for VisibilityNotify events
 * on the window and reads them through an application-wide native event filter. watch() may run
 * many times: it acts once the window has its X window, acts again only when that id changes, and
 * installs the filter on its first success. Without XCB support, watch() and the filter do
 * nothing, and the window never counts as covered.
 */
#include "ui/x11_obscurity.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if defined(DRAVNEL_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace dravnel {

#if defined(DRAVNEL_HAVE_XCB)
namespace {

// Null when the application is not running on X11, which makes watch() return early.
xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace
#endif

X11Obscurity::X11Obscurity(QWindow* window, QObject* parent)
    : QObject(parent)
    , m_window(window) {
    watch();
}

X11Obscurity::~X11Obscurity() {
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11Obscurity::watch() {
#if defined(DRAVNEL_HAVE_XCB)
    xcb_connection_t* connection = x11Connection();
    // Only a window that has its X window already: winId() would make one early.
    if (!connection || !m_window || !m_window->handle())
        return;
    const auto id = quint32(m_window->winId());
    // Same X window as last time, so its mask already carries the visibility bit.
    if (id == m_watchedId)
        return;
    // Qt's own event mask on the window is kept; visibility changes are added to it.
    const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(connection, id);
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection, cookie, nullptr);
    if (!reply)
        return;
    const uint32_t mask = reply->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    free(reply);
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    m_watchedId = id;
    if (!m_filtering) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
#endif
}

bool X11Obscurity::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#if defined(DRAVNEL_HAVE_XCB)
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client, so it is cleared before
    // comparing.
    if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
    if (visibility->window != m_watchedId)
        return false;
    // Only full coverage counts. A partly covered window stays unobscured.
    const bool obscured = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    if (obscured != m_obscured) {
        m_obscured = obscured;
        Q_EMIT obscuredChanged();
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}

} // namespace dravnel
