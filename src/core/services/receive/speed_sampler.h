#pragma once

#include <QString>
#include <optional>

namespace dravnel {

// The speed figures shared by all files of a transfer, in megabits per second.
struct SpeedFigures {
    double speed = 0.0;
    double minSpeed = 0.0;
    double maxSpeed = 0.0;
    QString estimatedTime;
};

// Turns the progress callbacks of one download attempt into the figures the Progress page
// shows. The percentage follows every callback; the speed and the time left only every tenth
// one, which bounds how often the shared values redraw their views. The lowest and highest
// speeds are of those shown speeds.
//
// The sample figures are not differences between neighbouring callbacks: each new sample
// subtracts the previous sample figure itself, so they are alternating sums of the received
// counts and times. That is how the figures have always been computed, and peers and users
// compare them; keep it.
class SpeedSampler {
public:
    struct Step {
        std::optional<double> percentage; // set when the total is known
        bool extremesChanged = false;     // minSpeed or maxSpeed was written
        bool speedChanged = false;        // speed and estimatedTime were written
    };

    // One callback: `received` bytes written so far, `total` from the length header (-1 when
    // unknown), `elapsedUs` on the attempt's stopwatch. Updates `figures` in place.
    Step onProgress(qint64 received, qint64 total, qint64 elapsedUs, SpeedFigures& figures);

    int callbackCount() const { return m_callbacks; }
    std::optional<qint64> sampleBytes() const { return m_sampleBytes; }
    std::optional<qint64> sampleTimeUs() const { return m_sampleTimeUs; }

    // Bits for a byte count, saturating instead of overflowing on absurd lengths.
    static qint64 toBits(qint64 bytes);
    // Whole percent, halves rounded up, kept within 0..100.
    static double percentageOf(qint64 received, qint64 total);

private:
    int m_callbacks = 0;
    std::optional<qint64> m_sampleBytes;
    std::optional<qint64> m_sampleTimeUs;
    bool m_shownSpeed = false; // a speed was shown for this attempt
};

} // namespace dravnel
