#include "platform/stop_signals.h"

namespace dravnel {

// For a system without a platform folder of its own: the system's stop requests end the program
// as they would without us.
StopSignals::StopSignals(QObject* parent)
    : QObject(parent) {}

StopSignals::~StopSignals() = default;

} // namespace dravnel
