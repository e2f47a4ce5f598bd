#pragma once

#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>

namespace dravnel {

// The window's snack-bar host: one bar at a time, each shown for four seconds or until swiped
// away; a newer one waits until the current one has gone. The QML SnackBarHost draws `text`
// while `showing` is true, floating (rounded, blue grey, centred) or plain (the standard bar).
class SnackBarQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(bool floating READ floating NOTIFY currentChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
public:
    static constexpr int kShowMilliseconds = 4000;
    // Leaves the closing bar time to slide out before the next one appears.
    static constexpr int kGapMilliseconds = 250;

    explicit SnackBarQueue(QObject* parent = nullptr);

    // The shared floating snack bar. Returns at once.
    Q_INVOKABLE void showSnackBar(const QString& text);
    // The plain, standard snack bar ("Copied to clipboard", ...).
    Q_INVOKABLE void showPlainSnackBar(const QString& text);
    // Closes the current bar (swiped away, or its time is up).
    Q_INVOKABLE void dismiss();

    bool showing() const { return m_showing; }
    QString text() const { return m_current.text; }
    bool floating() const { return m_current.floating; }
    int pending() const { return int(m_queue.size()); }

Q_SIGNALS:
    void currentChanged();
    void pendingChanged();

private:
    struct Entry {
        QString text;
        bool floating = true;
    };
    void enqueue(Entry entry);
    void showNext();

    QQueue<Entry> m_queue;
    Entry m_current;
    bool m_showing = false;
    QTimer m_timeout;
    QTimer m_gap;
};

} // namespace dravnel
