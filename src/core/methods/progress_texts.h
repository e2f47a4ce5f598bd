#pragma once

#include "controllers/percentage_controller.h"

#include <QString>

namespace dravnel::methods {

// The time left for the file being downloaded, e.g. "About 2 m and 5 s left", from the bits
// received so far, the file's size in bits and the current speed in megabits per second.
// A speed of 0 (or no usable figure) gives "Calculating time left".
QString getEstimatedTime(qint64 receivedBits, qint64 totalBits, double speed);

// The time a whole transfer took, e.g. "42 seconds", "2 min, 5 s", "1 hr 2 mins 5 s".
QString formatTime(qint64 seconds);

// The status text of one file row: "Waiting", "Cancelled", "Completed", or while the file
// downloads its percentage written as a real number ("42.0").
QString getStatusWidget(FileStatus status, double percentage);

// The text shown when the time left cannot be estimated yet.
QString calculatingTimeLeftText();

} // namespace dravnel::methods
