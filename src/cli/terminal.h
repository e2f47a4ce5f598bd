#pragma once

#include "platform/stop_signals.h"

#include <QString>

namespace dravnel::cli {

// Text from the network made safe to print: control characters (which could move the cursor or
// recolour the terminal) become '?'.
QString terminalSafe(const QString& text);

} // namespace dravnel::cli
