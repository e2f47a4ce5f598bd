/*
 * Builds and reads the frames of a store file. appendFrame writes a length placeholder, the key
 * and the value (through the value codec), then patches in the length and appends a CRC-32 over
 * everything before it. scanFrames walks a file from offset 0, checking each length and checksum
 * before decoding the key and value with a ByteReader. A bad length or checksum ends the walk as
 * damage, while a frame that passes its checksum but cannot be decoded fails the whole scan.
 */
#include "store/frame_codec.h"

#include "store/value_codec.h"

#include <QtEndian>
#include <limits>
#include <zlib.h>

namespace dravnel::store::frames {

namespace {

constexpr quint8 kWholeNumberKey = 0;
constexpr quint8 kTextKey = 1;

void putUInt32(QByteArray& out, quint32 number) {
    char bytes[4];
    qToLittleEndian(number, bytes);
    out.append(bytes, 4);
}

// Text keys carry a one-byte size, which is why their UTF-8 form is capped at 255 bytes.
// Whole-number keys are a tag byte followed by four little-endian bytes.
Result<> appendKey(QByteArray& out, const Key& key) {
    if (const auto* number = std::get_if<quint32>(&key)) {
        out.append(char(kWholeNumberKey));
        putUInt32(out, *number);
        return {};
    }
    const QByteArray utf8 = std::get<QString>(key).toUtf8();
    if (utf8.size() > 255)
        return Error{QStringLiteral("A key may be at most 255 bytes long; \"%1…\" is %2 bytes.")
                         .arg(std::get<QString>(key).left(20))
                         .arg(utf8.size())};
    out.append(char(kTextKey));
    out.append(char(quint8(utf8.size())));
    out.append(utf8);
    return {};
}

Result<Key> readKey(codec::ByteReader& in) {
    const Error overrun{
        QStringLiteral("A key runs past the end of its frame. Frame might be corrupted.")};
    quint8 kind = 0;
    if (!in.readByte(kind))
        return overrun;
    if (kind == kWholeNumberKey) {
        quint32 number = 0;
        if (!in.readUInt32(number))
            return overrun;
        return Key(number);
    }
    if (kind == kTextKey) {
        quint8 size = 0;
        QByteArrayView bytes;
        if (!in.readByte(size) || !in.readBytes(size, bytes))
            return overrun;
        return Key(QString::fromUtf8(bytes));
    }
    return Error{unsupportedKeyMessage()};
}

} // namespace

QString unsupportedKeyMessage() {
    return QStringLiteral("Unsupported key type. Frame might be corrupted.");
}

quint32 checksum(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    // The inner call yields zlib's starting value for an empty checksum, which then seeds the pass
    // over the bytes.
    return quint32(crc32_z(crc32_z(0, nullptr, 0), data, z_size_t(bytes.size())));
}

Result<> appendFrame(QByteArray& out, const Key& key, const Value* value) {
    const qsizetype start = out.size();
    putUInt32(out, 0); // the length, filled in below
    Result<> written = appendKey(out, key);
    if (written && value)
        written = codec::appendValue(out, *value);
    // The length counts its own four bytes, the key, the value and the four checksum bytes still
    // to come. A deletion of whole-number key 7 is 4 + 1 + 4 + 4 = 13.
    const qint64 length = qint64(out.size() - start) + 4;
    if (written && length > qint64(std::numeric_limits<quint32>::max()))
        written = Error{
            QStringLiteral("A value of %1 bytes is too large for the store file.").arg(length)};
    if (!written) {
        out.truncate(start);
        return written;
    }
    qToLittleEndian(quint32(length), out.data() + start);
    // The checksum covers the frame from its length field onward, so a torn length field is caught
    // as well.
    putUInt32(out, checksum(QByteArrayView(out).sliced(start)));
    return {};
}

Result<ScanResult> scanFrames(QByteArrayView file, const std::function<void(Frame&&)>& onFrame) {
    ScanResult result;
    qsizetype offset = 0;
    while (offset < file.size()) {
        const qsizetype left = file.size() - offset;
        if (left < 4) {
            result.damaged = true;
            break;
        }
        const quint32 length = qFromLittleEndian<quint32>(file.data() + offset);
        if (length < kMinFrameLength || qint64(length) > qint64(left)) {
            result.damaged = true;
            break;
        }
        // covered is the frame minus its trailing checksum. The length was checked to be at least
        // 8 and within what is left, so both slices stay inside the file.
        const QByteArrayView covered = file.sliced(offset, length - 4);
        const quint32 stored = qFromLittleEndian<quint32>(file.data() + offset + length - 4);
        if (checksum(covered) != stored) {
            result.damaged = true;
            break;
        }

        // From here on the frame is sound: whatever is wrong inside it is not a torn write, so
        // it is reported rather than cut away.
        codec::ByteReader in(covered.sliced(4));
        Result<Key> key = readKey(in);
        if (!key)
            return Error{key.error()};
        Frame frame{std::move(*key), std::nullopt, offset, length};
        // When nothing follows the key, the frame is a deletion and value stays nullopt.
        if (!in.atEnd()) {
            Result<Value> value = codec::readValue(in);
            if (!value)
                return Error{value.error()};
            frame.value = std::move(*value);
        }
        // Bytes after the value inside the frame are skipped.
        onFrame(std::move(frame));
        offset += length;
    }
    result.soundEnd = offset;
    return result;
}

} // namespace dravnel::store::frames
