/*
 * Turns a Range header value into one inclusive byte range clamped to the body size. It falls back
 * to the whole body for anything it cannot read, and marks a range starting at or beyond the end
 * as unsatisfiable.
 */
#include "services/http/byte_range.h"

#include <limits>
#include <optional>

namespace dravnel::http {

namespace {

// Digits only; values too large for qint64 saturate, so a huge start is simply beyond the file.
std::optional<qint64> parsePosition(QByteArrayView text) {
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // The test is true exactly when value * 10 + digit would pass the maximum, so the value
        // sticks at the maximum instead of overflowing.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            value = std::numeric_limits<qint64>::max();
        else
            value = value * 10 + digit;
    }
    return value;
}

QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

} // namespace

ByteRange ByteRange::parse(QByteArrayView value, qint64 size) {
    const ByteRange whole;
    constexpr QByteArrayView unit("bytes=");
    value = trimmed(value);
    // The unit is matched regardless of case, so "Bytes=0-9" is accepted.
    if (value.size() < unit.size() ||
        QByteArrayView(value.first(unit.size())).compare(unit, Qt::CaseInsensitive) != 0)
        return whole;
    const QByteArrayView rangeText = trimmed(value.sliced(unit.size()));
    if (rangeText.contains(','))
        return whole; // several ranges: the whole body serves them all
    const qsizetype dash = rangeText.indexOf('-');
    if (dash < 0)
        return whole;
    const QByteArrayView firstText = trimmed(rangeText.first(dash));
    const QByteArrayView lastText = trimmed(rangeText.sliced(dash + 1));
    if (firstText.isEmpty()) {
        // "-N": the last N bytes.
        const auto suffix = parsePosition(lastText);
        if (!suffix)
            return whole;
        // With size 1000, "-200" gives 800..999, "-5000" is clamped to 0..999, and "-0" or an
        // empty body is unsatisfiable.
        if (*suffix == 0 || size == 0)
            return ByteRange{Kind::Unsatisfiable, 0, -1};
        return ByteRange{Kind::Part, size - std::min(*suffix, size), size - 1};
    }
    const auto first = parsePosition(firstText);
    if (!first)
        return whole;
    std::optional<qint64> last;
    if (!lastText.isEmpty()) {
        last = parsePosition(lastText);
        // An end before its start, as in "10-5", makes the header ignored rather than
        // unsatisfiable.
        if (!last || *last < *first)
            return whole;
    }
    if (*first >= size)
        return ByteRange{Kind::Unsatisfiable, 0, -1};
    // With size 1000, "500-" gives 500..999 and "500-2000" is cut to 500..999.
    return ByteRange{Kind::Part, *first, last ? std::min(*last, size - 1) : size - 1};
}

} // namespace dravnel::http
