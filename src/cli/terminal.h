#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace dravnel::cli {

// Text from the network made safe to print: control characters (which could move the cursor or
// recolour the terminal) become '?'.
QString terminalSafe(const QString& text);

// Turns SIGINT and SIGTERM into a Qt signal delivered on the event loop (through a self-pipe, the
// only thing that is safe inside a signal handler).
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    void stopRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace dravnel::cli
