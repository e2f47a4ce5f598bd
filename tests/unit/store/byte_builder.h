#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace dravnel::test {

// Spells out store bytes by hand, so tests state the file format independently of the code
// that writes it.
class Bytes {
public:
    Bytes& u8(quint8 byte) {
        m_bytes.append(char(byte));
        return *this;
    }
    Bytes& u32(quint32 number) {
        char raw[4];
        qToLittleEndian(number, raw);
        m_bytes.append(raw, 4);
        return *this;
    }
    Bytes& f64(double number) {
        quint64 bits;
        std::memcpy(&bits, &number, 8);
        char raw[8];
        qToLittleEndian(bits, raw);
        m_bytes.append(raw, 8);
        return *this;
    }
    Bytes& raw(const QByteArray& bytes) {
        m_bytes.append(bytes);
        return *this;
    }
    // A text key: 1, length byte, bytes.
    Bytes& textKey(const QByteArray& key) { return u8(1).u8(quint8(key.size())).raw(key); }
    // A text value: tag 4, byte count, bytes.
    Bytes& text(const QByteArray& text) { return u8(4).u32(quint32(text.size())).raw(text); }

    QByteArray bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

inline quint32 zlibCrc(const QByteArray& bytes) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// A whole frame around `body` (key and value): length, body, CRC-32 of everything before it.
inline QByteArray frame(const QByteArray& body) {
    QByteArray out = Bytes().u32(quint32(body.size() + 8)).raw(body);
    return Bytes().raw(out).u32(zlibCrc(out));
}

} // namespace dravnel::test
