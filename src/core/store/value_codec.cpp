/*
 * Turns a Value into tagged little-endian bytes and back. Writing visits the variant's alternative
 * and emits a tag byte followed by its payload, recursing for lists and maps with a depth count.
 * Reading takes one tag byte from a ByteReader and dispatches to a reader for that kind. The
 * writer passes errors outward through Result; the reader stores the message in a string shared
 * with readValue and returns nullopt. appendValue undoes partial output, so a failed write leaves
 * the buffer as it was.
 */
#include "store/value_codec.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace dravnel::store::codec {

namespace {

// Element and byte counts are written in four bytes, so they are capped at the largest 32-bit
// unsigned number.
constexpr quint32 kMaxCount = std::numeric_limits<quint32>::max();

QString overrunMessage() {
    return QStringLiteral("A value runs past the end of its frame. Frame might be corrupted.");
}

// ---- writing ----------------------------------------------------------------------------------

void putByte(QByteArray& out, quint8 byte) {
    out.append(char(byte));
}

void putUInt32(QByteArray& out, quint32 number) {
    char bytes[4];
    qToLittleEndian(number, bytes);
    out.append(bytes, 4);
}

void putDouble(QByteArray& out, double number) {
    quint64 bits;
    // The bits are copied rather than converted, so the file holds the double's own bit pattern in
    // little-endian order.
    std::memcpy(&bits, &number, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    out.append(bytes, 8);
}

void putTag(QByteArray& out, Tag tag) {
    putByte(out, quint8(tag));
}

Result<> putCount(QByteArray& out, qint64 count, const QString& kind) {
    if (count < 0 || quint64(count) > kMaxCount)
        return Error{
            QStringLiteral("Cannot store a %1 of %2 elements or bytes: the file holds at most "
                           "%3.")
                .arg(kind)
                .arg(count)
                .arg(kMaxCount)};
    putUInt32(out, quint32(count));
    return {};
}

Result<> putText(QByteArray& out, const QString& text) {
    // The size prefix counts UTF-8 bytes, not characters: "é" gets a prefix of 2.
    const QByteArray utf8 = text.toUtf8();
    if (auto written = putCount(out, utf8.size(), QStringLiteral("text")); !written)
        return written;
    out.append(utf8);
    return {};
}

bool isDecimal(const QByteArray& text) {
    // Accepts an optional leading minus followed by one or more ASCII digits. "-12" passes, while
    // "", "-" and "+5" fail.
    const qsizetype start = text.startsWith('-') ? 1 : 0;
    if (text.size() <= start)
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

class Writer {
public:
    explicit Writer(QByteArray& out)
        : m_out(out) {}

    // Overload resolution picks the writeData matching the held alternative, so each kind has one
    // encoding.
    Result<> write(const Value& value, int depth) {
        return std::visit([&](const auto& data) { return writeData(data, depth); }, value.data());
    }

private:
    Result<> writeData(const Null&, int) {
        putTag(m_out, Tag::Null);
        return {};
    }
    Result<> writeData(bool b, int) {
        putTag(m_out, Tag::Boolean);
        putByte(m_out, b ? 1 : 0);
        return {};
    }
    Result<> writeData(qint64 number, int) {
        putTag(m_out, Tag::WholeNumber);
        // Whole numbers go through double, so values beyond 2^53 may change: 9007199254740993 is
        // stored as 9007199254740992.
        putDouble(m_out, double(number));
        return {};
    }
    Result<> writeData(double number, int) {
        putTag(m_out, Tag::RealNumber);
        putDouble(m_out, number);
        return {};
    }
    Result<> writeData(const QString& text, int) {
        putTag(m_out, Tag::Text);
        return putText(m_out, text);
    }
    Result<> writeData(const DateTime& dateTime, int) {
        if (!dateTime.valid)
            return Error{QStringLiteral("Cannot store an invalid date-time.")};
        const qint64 ms = dateTime.msecsSinceEpoch;
        // The range is checked before anything is written, so a refusal leaves no tag behind. The
        // milliseconds then travel as a double, followed by the UTC flag byte.
        if (ms > kMaxEpochMilliseconds || ms < -kMaxEpochMilliseconds)
            return Error{QStringLiteral("Cannot store a date-time this far from 1970.")};
        putTag(m_out, Tag::DateTime);
        putDouble(m_out, double(ms));
        putByte(m_out, dateTime.utc ? 1 : 0);
        return {};
    }
    Result<> writeData(const BigInt& big, int) {
        // The check runs before the tag is written. The 255 limit is what lets the size fit in one
        // byte.
        if (!isDecimal(big.decimal) || big.decimal.size() > 255)
            return Error{
                QStringLiteral("Cannot store a big whole number whose text is not a decimal "
                               "number of at most 255 characters.")};
        putTag(m_out, Tag::BigWholeNumber);
        putByte(m_out, quint8(big.decimal.size()));
        m_out.append(big.decimal);
        return {};
    }
    Result<> writeData(const QByteArray& bytes, int) {
        putTag(m_out, Tag::Bytes);
        // Bytes take a four-byte count followed by the raw bytes, with no tag per element.
        if (auto written = putCount(m_out, bytes.size(), QStringLiteral("list of bytes")); !written)
            return written;
        m_out.append(bytes);
        return {};
    }
    Result<> writeData(const IntList& list, int) {
        // Typed lists carry one tag for the whole list, followed by bare elements: eight bytes per
        // number and one per boolean.
        putTag(m_out, Tag::WholeNumbers);
        if (auto written = putCount(m_out, qint64(list.size()), QStringLiteral("list")); !written)
            return written;
        for (qint64 number : list)
            putDouble(m_out, double(number));
        return {};
    }
    Result<> writeData(const RealList& list, int) {
        putTag(m_out, Tag::RealNumbers);
        if (auto written = putCount(m_out, qint64(list.size()), QStringLiteral("list")); !written)
            return written;
        for (double number : list)
            putDouble(m_out, number);
        return {};
    }
    Result<> writeData(const BoolList& list, int) {
        putTag(m_out, Tag::Booleans);
        if (auto written = putCount(m_out, qint64(list.size()), QStringLiteral("list")); !written)
            return written;
        for (bool b : list)
            putByte(m_out, b ? 1 : 0);
        return {};
    }
    Result<> writeData(const QStringList& list, int) {
        putTag(m_out, Tag::Texts);
        // Each text carries its own size prefix. A text that is too long stops the list partway,
        // and appendValue then cuts the partial bytes away.
        if (auto written = putCount(m_out, list.size(), QStringLiteral("list")); !written)
            return written;
        for (const QString& text : list) {
            if (auto written = putText(m_out, text); !written)
                return written;
        }
        return {};
    }
    Result<> writeData(const SharedList& list, int depth) {
        // The handle is never null here, because Value keeps only non-null handles. Depth grows by
        // one per level, so a list that contains itself reaches the limit instead of recursing
        // forever.
        if (depth >= kMaxNesting)
            return Error{nestingMessage()};
        putTag(m_out, Tag::List);
        if (auto written = putCount(m_out, qint64(list->size()), QStringLiteral("list")); !written)
            return written;
        for (const Value& element : *list) {
            if (auto written = write(element, depth + 1); !written)
                return written;
        }
        return {};
    }
    Result<> writeData(const SharedMap& map, int depth) {
        if (depth >= kMaxNesting)
            return Error{nestingMessage()};
        putTag(m_out, Tag::Map);
        if (auto written = putCount(m_out, qint64(map->size()), QStringLiteral("map")); !written)
            return written;
        // Keys are whole values, written before their element at the same depth. Entries keep
        // insertion order, duplicates included.
        for (const auto& [key, element] : *map) {
            if (auto written = write(key, depth + 1); !written)
                return written;
            if (auto written = write(element, depth + 1); !written)
                return written;
        }
        return {};
    }

    static QString nestingMessage() {
        return QStringLiteral("Cannot store lists or maps nested more than %1 levels deep (or "
                              "a list or map that contains itself).")
            .arg(kMaxNesting);
    }

    QByteArray& m_out;
};

// ---- reading ----------------------------------------------------------------------------------

class Reader {
public:
    Reader(ByteReader& in, QString& error)
        : m_in(in)
        , m_error(error) {}

    // depth counts the enclosing lists and maps, starting at 0 from readValue. Each failure path
    // has set m_error before nullopt is returned.
    std::optional<Value> read(int depth) {
        quint8 tag = 0;
        if (!m_in.readByte(tag))
            return overrun();
        switch (tag) {
        case quint8(Tag::Null):
            return Value();
        case quint8(Tag::WholeNumber):
            return readWholeNumber();
        case quint8(Tag::RealNumber): {
            double number = 0;
            if (!m_in.readDouble(number))
                return overrun();
            return Value(number);
        }
        case quint8(Tag::Boolean): {
            quint8 byte = 0;
            if (!m_in.readByte(byte))
                return overrun();
            // Any nonzero byte reads as true, so values other than the writer's 0 and 1 are
            // accepted.
            return Value(byte != 0);
        }
        case quint8(Tag::Text): {
            QString text;
            if (!readText(text))
                return std::nullopt;
            return Value(std::move(text));
        }
        case quint8(Tag::Bytes): {
            quint32 count = 0;
            QByteArrayView bytes;
            if (!m_in.readUInt32(count) || !m_in.readBytes(count, bytes))
                return overrun();
            // The view points into the frame bytes; toByteArray copies them so the value outlives
            // the buffer being read.
            return Value(bytes.toByteArray());
        }
        case quint8(Tag::WholeNumbers):
            return readWholeNumbers();
        case quint8(Tag::RealNumbers):
            return readRealNumbers();
        case quint8(Tag::Booleans):
            return readBooleans();
        case quint8(Tag::Texts):
            return readTexts();
        case quint8(Tag::List):
            return readList(depth);
        case quint8(Tag::Map):
            return readMap(depth);
        case quint8(Tag::BoxReferences):
            // Tag 12 is recognised only to give a clearer message than the generic one for unknown
            // tags.
            return fail(QStringLiteral("Value tag 12 (references to records of other boxes) is "
                                       "not supported."));
        case quint8(Tag::ZonelessDateTime):
            // The zoneless form has no flag byte and always comes back as local time.
            return readDateTime(false);
        case quint8(Tag::BigWholeNumber):
            return readBigWholeNumber();
        case quint8(Tag::DateTime):
            return readDateTime(true);
        default:
            return fail(
                QStringLiteral("Unsupported value tag %1. Frame might be corrupted.").arg(tag));
        }
    }

private:
    // Returning nullopt_t lets each reader write return fail(...) from a function that returns
    // std::optional<Value>.
    std::nullopt_t fail(const QString& message) {
        m_error = message;
        return std::nullopt;
    }
    std::nullopt_t overrun() { return fail(overrunMessage()); }

    // A count of elements that each take at least `minimumSize` bytes must fit in what is left;
    // checked before anything is reserved, so a hostile count cannot make us allocate.
    bool readCount(quint32& count, qint64 minimumSize) {
        if (!m_in.readUInt32(count))
            return false;
        // A quint32 times at most 8 fits in qint64, so the product cannot overflow. A count of
        // 1,000,000 eight-byte numbers needs 8,000,000 bytes left.
        return qint64(count) * minimumSize <= m_in.remaining();
    }

    bool readText(QString& text) {
        quint32 size = 0;
        QByteArrayView bytes;
        if (!m_in.readUInt32(size) || !m_in.readBytes(size, bytes)) {
            // Only the message is set here; the caller returns nullopt without adding its own.
            overrun();
            return false;
        }
        text = QString::fromUtf8(bytes);
        return true;
    }

    bool readWholeNumber(qint64& number) {
        double stored = 0;
        if (!m_in.readDouble(stored)) {
            overrun();
            return false;
        }
        // Fractions are cut toward zero and out-of-range values are clamped, so only NaN and
        // infinities fail here.
        const auto whole = wholeNumberFromDouble(stored);
        if (!whole) {
            fail(QStringLiteral("A whole number is not finite. Frame might be corrupted."));
            return false;
        }
        number = *whole;
        return true;
    }

    std::optional<Value> readWholeNumber() {
        qint64 number = 0;
        if (!readWholeNumber(number))
            return std::nullopt;
        return Value(number);
    }

    std::optional<Value> readWholeNumbers() {
        quint32 count = 0;
        if (!readCount(count, 8))
            return overrun();
        IntList list;
        list.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            qint64 number = 0;
            // Each element still goes through the finiteness check, which the count test does not
            // cover.
            if (!readWholeNumber(number))
                return std::nullopt;
            list.push_back(number);
        }
        return Value(std::move(list));
    }

    std::optional<Value> readRealNumbers() {
        quint32 count = 0;
        if (!readCount(count, 8))
            return overrun();
        RealList list;
        list.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            double number = 0;
            m_in.readDouble(number); // cannot fail: the count was checked
            list.push_back(number);
        }
        return Value(std::move(list));
    }

    std::optional<Value> readBooleans() {
        quint32 count = 0;
        if (!readCount(count, 1))
            return overrun();
        BoolList list;
        list.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            quint8 byte = 0;
            // The count test guaranteed one byte per element, so the result is not checked.
            m_in.readByte(byte);
            list.push_back(byte != 0);
        }
        return Value(std::move(list));
    }

    std::optional<Value> readTexts() {
        quint32 count = 0;
        // Four bytes covers only the size prefix; each text's content length is checked when that
        // text is read.
        if (!readCount(count, 4))
            return overrun();
        QStringList list;
        list.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            QString text;
            if (!readText(text))
                return std::nullopt;
            list.append(std::move(text));
        }
        return Value(std::move(list));
    }

    std::optional<Value> readList(int depth) {
        if (depth >= kMaxNesting)
            return nestingTooDeep();
        quint32 count = 0;
        // Every nested value takes at least its tag byte, hence a minimum of 1.
        if (!readCount(count, 1))
            return overrun();
        auto list = std::make_shared<ValueList>();
        list->reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            // Elements are read at depth + 1, so nesting is counted the same way the writer counts
            // it, and a file nested too deep is refused.
            auto element = read(depth + 1);
            if (!element)
                return std::nullopt;
            list->push_back(std::move(*element));
        }
        return Value(std::move(list));
    }

    std::optional<Value> readMap(int depth) {
        if (depth >= kMaxNesting)
            return nestingTooDeep();
        quint32 count = 0;
        // Each entry holds two values, a key and an element, so it takes at least two tag bytes.
        if (!readCount(count, 2))
            return overrun();
        auto map = std::make_shared<ValueMap>();
        map->reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            auto key = read(depth + 1);
            if (!key)
                return std::nullopt;
            auto element = read(depth + 1);
            if (!element)
                return std::nullopt;
            map->emplace_back(std::move(*key), std::move(*element));
        }
        return Value(std::move(map));
    }

    std::optional<Value> readDateTime(bool withZoneFlag) {
        qint64 ms = 0;
        if (!readWholeNumber(ms))
            return std::nullopt;
        bool utc = false;
        if (withZoneFlag) {
            quint8 flag = 0;
            if (!m_in.readByte(flag))
                return overrun();
            // Only a flag of exactly 1 means UTC; any other byte reads as local time.
            utc = flag == 1;
        }
        // The range test comes after the whole-number conversion, so fractional milliseconds are
        // already truncated.
        if (ms > kMaxEpochMilliseconds || ms < -kMaxEpochMilliseconds)
            return fail(QStringLiteral("A date-time is out of range. Frame might be corrupted."));
        return Value(DateTime{ms, utc, true});
    }

    std::optional<Value> readBigWholeNumber() {
        quint8 size = 0;
        QByteArrayView bytes;
        if (!m_in.readByte(size) || !m_in.readBytes(size, bytes))
            return overrun();
        BigInt big{bytes.toByteArray()};
        // A size of 0 gives empty text, which isDecimal rejects.
        if (!isDecimal(big.decimal))
            return fail(QStringLiteral("A big whole number is not a decimal number. Frame might "
                                       "be corrupted."));
        return Value(std::move(big));
    }

    std::nullopt_t nestingTooDeep() {
        return fail(QStringLiteral("Lists or maps are nested more than %1 levels deep. Frame "
                                   "might be corrupted.")
                        .arg(kMaxNesting));
    }

    ByteReader& m_in;
    QString& m_error;
};

} // namespace

bool ByteReader::readByte(quint8& out) {
    if (remaining() < 1)
        return false;
    // On a short read, the position and the output stay untouched; the same holds for the other
    // reads below.
    out = quint8(m_bytes[m_pos]);
    m_pos += 1;
    return true;
}

bool ByteReader::readUInt32(quint32& out) {
    if (remaining() < 4)
        return false;
    out = qFromLittleEndian<quint32>(m_bytes.data() + m_pos);
    m_pos += 4;
    return true;
}

bool ByteReader::readDouble(double& out) {
    if (remaining() < 8)
        return false;
    const quint64 bits = qFromLittleEndian<quint64>(m_bytes.data() + m_pos);
    std::memcpy(&out, &bits, sizeof out);
    m_pos += 8;
    return true;
}

bool ByteReader::readBytes(qint64 count, QByteArrayView& out) {
    if (count < 0 || count > remaining())
        return false;
    // The result is a view into the reader's bytes, not a copy, so it stays valid only as long as
    // that buffer does.
    out = m_bytes.sliced(m_pos, qsizetype(count));
    m_pos += qsizetype(count);
    return true;
}

Result<> appendValue(QByteArray& out, const Value& value) {
    const qsizetype start = out.size();
    Writer writer(out);
    Result<> written = writer.write(value, 0);
    // Cutting back to the start removes whatever the Writer wrote before it failed, such as a
    // list's tag and count.
    if (!written)
        out.truncate(start);
    return written;
}

Result<Value> readValue(ByteReader& reader) {
    QString error;
    Reader valueReader(reader, error);
    std::optional<Value> value = valueReader.read(0);
    if (!value)
        return Error{error};
    // On failure, the reader's position is left where decoding stopped.
    return std::move(*value);
}

std::optional<qint64> wholeNumberFromDouble(double stored) {
    if (!std::isfinite(stored))
        return std::nullopt;
    // For example, 3.7 gives 3, -3.7 gives -3, 1e19 gives the largest qint64, and -2^63 itself
    // fits and converts exactly.
    const double whole = std::trunc(stored);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (whole >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (whole < -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

} // namespace dravnel::store::codec
