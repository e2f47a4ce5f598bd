#pragma once

#include <QObject>

namespace dravnel {

// Turns the system's requests to stop the program (Ctrl+C, a termination request) into a Qt
// signal delivered on the event loop, while the object lives. Implemented per system.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    void stopRequested();
};

} // namespace dravnel
