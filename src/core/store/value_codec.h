#pragma once

#include "common/result.h"
#include "store/value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The tagged binary form of values inside store frames. All numbers are little-endian; counts
// are 4 bytes, unsigned. Internal to the store; tests and the fuzzer use it directly.
namespace dravnel::store::codec {

enum class Tag : quint8 {
    Null = 0,
    WholeNumber = 1,       // IEEE-754 double, truncated back to a whole number on reading
    RealNumber = 2,        // IEEE-754 double
    Boolean = 3,           // one byte; any non-zero byte reads as true
    Text = 4,              // byte count + UTF-8
    Bytes = 5,             // count + bytes
    WholeNumbers = 6,      // count + doubles
    RealNumbers = 7,       // count + doubles
    Booleans = 8,          // count + one byte each
    Texts = 9,             // count + (byte count + UTF-8) each
    List = 10,             // count + tagged values
    Map = 11,              // count + (tagged key, tagged value) each
    BoxReferences = 12,    // reserved for references into other boxes; never read nor written
    ZonelessDateTime = 16, // double milliseconds since the epoch; read back as local time
    BigWholeNumber = 17,   // one length byte + ASCII decimal text
    DateTime = 18,         // double milliseconds since the epoch + one byte: 1 UTC, 0 local
};

// Lists and maps nested deeper than this are refused both ways: a hostile file cannot exhaust
// the stack, and a list that contains itself fails cleanly instead of recursing forever.
inline constexpr int kMaxNesting = 100;

// Date-times are limited to 100,000,000 days either side of the epoch; a stored number beyond
// that is no date.
inline constexpr qint64 kMaxEpochMilliseconds = 8'640'000'000'000'000;

// Appends the tagged form of `value` to `out`. On failure returns the reason (naming the
// value's kind) and leaves `out` as it was.
Result<> appendValue(QByteArray& out, const Value& value);

// A bounds-checked cursor over a byte range. Every read that would go past the end fails.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes)
        : m_bytes(bytes) {}

    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return remaining() == 0; }

    bool readByte(quint8& out);
    bool readUInt32(quint32& out);
    bool readDouble(double& out);
    // A view of the next `count` bytes, valid as long as the underlying bytes are.
    bool readBytes(qint64 count, QByteArrayView& out);

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

// Reads one tagged value. Fails on an undefined or reserved tag, content running past the end
// of the range, nesting deeper than kMaxNesting, or a number that cannot stand for what its tag
// says.
Result<Value> readValue(ByteReader& reader);

// The whole number a stored double stands for: truncated toward zero and clamped to the range
// of qint64; nullopt for NaN and infinities.
std::optional<qint64> wholeNumberFromDouble(double stored);

} // namespace dravnel::store::codec
