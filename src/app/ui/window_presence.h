#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace dravnel {

class X11Obscurity;

// Whether a window can be seen at all: shown, not minimised, exposed (a window that is unmapped
// or whose drawing the system does not need is not) and, on X11, not fully covered by other
// windows. Animations pause while it cannot, so nothing ticks for a window nobody looks at.
// One per window, made on first use and owned by the window.
class WindowPresence : public QObject {
    Q_OBJECT
public:
    static WindowPresence* of(QWindow* window);

    bool isSeen() const { return m_seen; }

Q_SIGNALS:
    void seenChanged(bool seen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowPresence(QWindow* window);
    void update();

    QPointer<QWindow> m_window;
    X11Obscurity* m_obscurity = nullptr;
    bool m_seen = false;
};

} // namespace dravnel
