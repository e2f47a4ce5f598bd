#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace dravnel::cli {

// Turns Ctrl-C (SIGINT) and SIGTERM into a Qt signal delivered on the event loop, where it is
// safe to cancel downloads and remove files.
class InterruptWatcher : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatcher(QObject* parent = nullptr);
    ~InterruptWatcher() override;

signals:
    void interrupted();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace dravnel::cli
