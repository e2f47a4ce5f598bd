/*
 * Builds the user-facing texts of the progress pages: the time left for a download, how long a
 * finished transfer took, and each file row's status. Each function depends only on its arguments.
 */
#include "methods/progress_texts.h"

#include <algorithm>
#include <cmath>

namespace dravnel::methods {

namespace {
// Far beyond any real transfer; keeps the conversion to a whole number defined.
constexpr double kLongestEstimate = 1e15;
} // namespace

QString calculatingTimeLeftText() {
    return QStringLiteral("Calculating time left");
}

QString getEstimatedTime(qint64 receivedBits, qint64 totalBits, double speed) {
    // A negative, zero, infinite or NaN speed cannot give a time, so the placeholder is shown
    // instead.
    if (!std::isfinite(speed) || speed <= 0.0)
        return calculatingTimeLeftText();
    // Bits divided by 1,000,000 give megabits, and dividing those by the speed in megabits per
    // second gives seconds. Example: 1,000,000,000 total, 750,000,000 received, speed 2 gives 125
    // s, shown as "About 2 m and 5 s left".
    const double exact = (double(totalBits) - double(receivedBits)) / 1000000.0 / speed;
    if (std::isnan(exact))
        return calculatingTimeLeftText();
    // The clamp keeps the conversion to qint64 defined. When more has arrived than the total, the
    // negative result becomes 0 and reads "About 0 seconds left". Fractions of a second are cut
    // off.
    const qint64 seconds = qint64(std::trunc(std::clamp(exact, 0.0, kLongestEstimate)));
    const qint64 h = seconds / 3600;
    const qint64 r = seconds % 3600;
    const qint64 m = r / 60;
    const qint64 s = r % 60;
    // Once an hour is reached, all three parts are shown, even when they are zero, for example
    // "About 1 h 0 m 0 s left".
    if (h != 0)
        return QStringLiteral("About %1 h %2 m %3 s left").arg(h).arg(m).arg(s);
    if (m == 0) {
        // One second reads as one, not as "1 seconds".
        if (s == 1)
            return QStringLiteral("About 1 second left");
        return QStringLiteral("About %1 seconds left").arg(s);
    }
    return QStringLiteral("About %1 m and %2 s left").arg(m).arg(s);
}

QString formatTime(qint64 seconds) {
    // A negative duration is shown as "0 seconds".
    seconds = std::max<qint64>(seconds, 0);
    const qint64 h = seconds / 3600;
    const qint64 m = seconds % 3600 / 60;
    const qint64 s = seconds % 60;
    // Example: 125 gives "2 min, 5 s", and 3725 gives "1 hr 2 mins 5 s". Seconds always show as a
    // plain number, even when it is 1.
    if (seconds < 60)
        return QStringLiteral("%1 seconds").arg(s);
    if (seconds < 3600)
        return QStringLiteral("%1 min, %2 s").arg(m).arg(s);
    return QStringLiteral("%1 hr %2 mins %3 s").arg(h).arg(m).arg(s);
}

QString getStatusWidget(FileStatus status, double percentage) {
    switch (status) {
    case FileStatus::Waiting:
        return QStringLiteral("Waiting");
    case FileStatus::Cancelled:
        return QStringLiteral("Cancelled");
    case FileStatus::Downloaded:
        return QStringLiteral("Completed");
    case FileStatus::Downloading:
        // A whole percentage reads like "42.0", as a real number is written.
        if (std::isfinite(percentage) && std::floor(percentage) == percentage)
            return QString::number(percentage, 'f', 1);
        // A fractional percentage keeps QString::number's shortest form, so 42.5 stays "42.5".
        return QString::number(percentage);
    }
    // Reached only for a value outside the four FileStatus cases. It yields an empty text.
    return {};
}

} // namespace dravnel::methods
