#include "services/receive/speed_sampler.h"

#include "methods/progress_texts.h"

#include <cmath>
#include <limits>

namespace dravnel {

namespace {

// Bits per microsecond, i.e. megabits per second; none when the sample has no duration yet.
std::optional<double> speedOf(qint64 bytes, qint64 timeUs) {
    if (timeUs <= 0)
        return std::nullopt;
    return 8.0 * double(bytes) / double(timeUs);
}

} // namespace

qint64 SpeedSampler::toBits(qint64 bytes) {
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 8;
    if (bytes > limit)
        return std::numeric_limits<qint64>::max();
    if (bytes < -limit)
        return std::numeric_limits<qint64>::min();
    return bytes * 8;
}

double SpeedSampler::percentageOf(qint64 received, qint64 total) {
    if (total <= 0)
        return 0.0;
    const double exact = double(received) / double(total) * 100.0;
    return std::clamp(std::floor(exact + 0.5), 0.0, 100.0);
}

SpeedSampler::Step SpeedSampler::onProgress(qint64 received, qint64 total, qint64 elapsedUs,
                                            SpeedFigures& figures) {
    Step step;
    // A length of 0 cannot be divided by; such a file has no progress to show either.
    if (total <= 0)
        return step;

    ++m_callbacks;
    step.percentage = percentageOf(received, total);
    if (!m_sampleBytes) {
        m_sampleBytes = received;
        m_sampleTimeUs = elapsedUs;
    } else {
        m_sampleBytes = received - *m_sampleBytes;
        m_sampleTimeUs = elapsedUs - *m_sampleTimeUs;
    }

    if (m_callbacks % 10 == 0) {
        if (const auto speed = speedOf(*m_sampleBytes, *m_sampleTimeUs)) {
            figures.speed = *speed;
            // The lowest and highest are of the speed shown, and start again with every file
            // from its first shown speed: a first piece that arrived from a buffer in no time
            // is no speed anyone saw.
            if (!m_shownSpeed) {
                m_shownSpeed = true;
                figures.maxSpeed = *speed;
                figures.minSpeed = *speed;
                step.extremesChanged = true;
            } else if (*speed > figures.maxSpeed) {
                figures.maxSpeed = *speed;
                step.extremesChanged = true;
            } else if (*speed < figures.minSpeed) {
                figures.minSpeed = *speed;
                step.extremesChanged = true;
            }
            figures.estimatedTime =
                methods::getEstimatedTime(toBits(received), toBits(total), *speed);
            step.speedChanged = true;
        }
    }
    return step;
}

} // namespace dravnel
