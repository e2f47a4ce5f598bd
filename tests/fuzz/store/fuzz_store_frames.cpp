// Feeds arbitrary bytes to the store's frame reader, twice: as a whole store file, and as the
// key and value of one frame whose length and checksum are made right, so the key and value
// readers are reached without having to guess a CRC. Whatever reads must also write again, and
// writing is stable: encode(decode(encode(v))) == encode(v).
#include "store/frame_codec.h"
#include "store/value_codec.h"

#include <QtEndian>
#include <cstdint>
#include <cstdlib>

using namespace dravnel::store;

namespace {

void checkRewrite(const Value& value) {
    QByteArray once;
    if (!codec::appendValue(once, value))
        std::abort(); // read but cannot be written
    codec::ByteReader reader(once);
    const dravnel::Result<Value> again = codec::readValue(reader);
    if (!again || !reader.atEnd())
        std::abort(); // written but cannot be read
    QByteArray twice;
    if (!codec::appendValue(twice, *again) || twice != once)
        std::abort(); // not stable
}

void scan(QByteArrayView file) {
    // A frame that cannot be read is an answer like any other here.
    (void)frames::scanFrames(file, [](frames::Frame&& frame) {
        if (frame.value)
            checkRewrite(*frame.value);
    });
}

QByteArray asSoundFrame(QByteArrayView body) {
    QByteArray frame(4, '\0');
    frame.append(body.data(), body.size());
    qToLittleEndian(quint32(frame.size() + 4), frame.data());
    char crc[4];
    qToLittleEndian(frames::checksum(frame), crc);
    frame.append(crc, 4);
    return frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    scan(bytes);
    scan(asSoundFrame(bytes));
    return 0;
}
