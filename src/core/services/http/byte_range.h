#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace dravnel::http {

// What a request's Range header asks of a body of known size. Only one range of bytes is
// served; anything else (another unit, several ranges, a malformed value) is ignored and the
// whole body is sent, as HTTP allows.
struct ByteRange {
    enum class Kind {
        Whole,         // no usable Range: answer 200 with the whole body
        Part,          // answer 206 with bytes first..last (inclusive)
        Unsatisfiable, // answer 416: the range starts beyond the body
    };
    Kind kind = Kind::Whole;
    qint64 first = 0;
    qint64 last = -1;

    qint64 length() const { return kind == Kind::Part ? last - first + 1 : 0; }
    bool operator==(const ByteRange&) const = default;

    // `value` is the Range header's value (surrounding blanks already removed).
    static ByteRange parse(QByteArrayView value, qint64 size);
};

} // namespace dravnel::http
