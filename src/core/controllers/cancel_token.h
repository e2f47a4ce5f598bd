#pragma once

#include <QObject>
#include <memory>

namespace dravnel {

// Cancels one download attempt. The attempt listens to cancelRequested(); whoever holds the token
// (the Progress page's Cancel button, Ctrl-C in the CLI) calls cancel().
class CancelToken : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return m_cancelled; }

public Q_SLOTS:
    void cancel() {
        if (m_cancelled)
            return;
        m_cancelled = true;
        Q_EMIT cancelRequested();
    }

Q_SIGNALS:
    void cancelRequested();

private:
    bool m_cancelled = false;
};

using CancelTokenPtr = std::shared_ptr<CancelToken>;

} // namespace dravnel
