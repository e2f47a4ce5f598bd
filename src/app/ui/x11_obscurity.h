#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>

namespace dravnel {

// Whether an X11 window is fully covered by other windows. Qt treats a covered window as exposed
// and keeps drawing it; the X server says when it is covered (VisibilityNotify), once the window
// asks for it. On other systems, and before the window has its X window, it is never covered.
class X11Obscurity : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11Obscurity(QWindow* window, QObject* parent);
    ~X11Obscurity() override;

    // Asks the X server for the window's visibility changes, once it has an X window.
    void watch();
    bool isObscured() const { return m_obscured; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void obscuredChanged();

private:
    QPointer<QWindow> m_window;
    quint32 m_watchedId = 0;
    bool m_filtering = false;
    bool m_obscured = false;
};

} // namespace dravnel
