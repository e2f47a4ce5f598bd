#pragma once

#include "common/result.h"
#include "store/key.h"
#include "store/value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

// The frames of a store file: length (4 bytes), key, optional tagged value, CRC-32 of all the
// bytes before it. A frame without a value is a deletion. Internal to the store; tests and the
// fuzzer use it directly.
namespace dravnel::store::frames {

// Length field and checksum; the smallest frame that can be sound.
inline constexpr quint32 kMinFrameLength = 8;

// The message of a sound frame whose key begins with an unknown byte.
QString unsupportedKeyMessage();

// CRC-32 as zlib computes it (reflected 0xEDB88320, preset and final inversion).
quint32 checksum(QByteArrayView bytes);

// Appends one frame for `key`: a put of `*value`, or a deletion when `value` is null. On failure
// (a key or value the file cannot hold) returns the reason and leaves `out` as it was.
Result<> appendFrame(QByteArray& out, const Key& key, const Value* value);

// One sound frame met while reading a file.
struct Frame {
    Key key;
    std::optional<Value> value; // nullopt: the frame deletes its key
    qint64 offset = 0;
    quint32 length = 0;
};

// What reading a whole file came to.
struct ScanResult {
    // Where the sound frames end: the file's length, or the start of the first damaged frame.
    qint64 soundEnd = 0;
    // A frame was cut short, had an impossible length or a wrong checksum.
    bool damaged = false;
};

// Reads frames from the start of `file`, handing each sound frame to `onFrame` in file order.
// Stops at the first damaged frame (see ScanResult::damaged). Fails at the first sound frame
// that cannot be understood: a frame with a right checksum is no torn write, and nothing may be
// repaired then.
Result<ScanResult> scanFrames(QByteArrayView file, const std::function<void(Frame&&)>& onFrame);

} // namespace dravnel::store::frames
