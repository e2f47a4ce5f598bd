#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace dravnel {

// Whether the person has left the program alone: `idle` turns true after `idleAfter`
// milliseconds (a minute) without a key press, click, wheel turn, touch or pointer move in any of
// its windows, and false again on the next one. Looping animations settle while it is idle, so a
// window left open on a desk costs nothing. Only input from the system counts: the synthetic
// hover events Qt Quick sends while a scene moves under a resting pointer do not.
class UserActivity : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool idle READ isIdle NOTIFY idleChanged)
    Q_PROPERTY(int idleAfter READ idleAfter WRITE setIdleAfter NOTIFY idleAfterChanged)
public:
    static constexpr int kIdleAfterMs = 60 * 1000;

    explicit UserActivity(QObject* parent = nullptr);
    ~UserActivity() override;

    bool isIdle() const { return m_idle; }
    int idleAfter() const { return m_idleAfterMs; }
    void setIdleAfter(int ms);

Q_SIGNALS:
    void idleChanged();
    void idleAfterChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteInput();
    void check();
    void setIdle(bool idle);

    QElapsedTimer m_sinceInput;
    // Fires when the quiet time may have run out; input in between only moves the start, so a
    // moving pointer does not restart a timer on every event.
    QTimer m_deadline;
    int m_idleAfterMs = kIdleAfterMs;
    bool m_idle = false;
};

} // namespace dravnel
