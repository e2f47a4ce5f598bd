#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <functional>
#include <memory>

namespace dravnel::http {

// The status and headers of one answer, as the peer sent them.
struct ResponseHead {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The length the peer announced for the body; -1 when it gave none (chunked or to the close).
    qint64 contentLength = -1;

    // The first value of the header `name`, compared without regard to case; empty when none.
    QByteArray header(QByteArrayView name) const;
};

// Turns the bytes of one connection into answers, one at a time (llhttp does the parsing). The
// head and the pieces of the body go to the handlers as they are read, so a body of any size
// passes through without being held. Knows nothing of sockets, so it can be tested and fuzzed
// alone. Informational answers (1xx) are skipped.
class HttpResponseParser {
public:
    enum class Result {
        NeedMore, // everything given was consumed; the answer is not whole yet
        Complete, // one whole answer was read; bytes after it were left unconsumed
        Error,    // bad or oversized input, or a handler answered false
    };

    // A handler answers false to stop reading: the connection cannot be used further.
    struct Handlers {
        std::function<bool(const ResponseHead&)> head;
        std::function<bool(QByteArrayView)> body;
    };

    static constexpr qsizetype kDefaultMaxHeadBytes = 256 * 1024;

    explicit HttpResponseParser(qsizetype maxHeadBytes = kDefaultMaxHeadBytes);
    ~HttpResponseParser();
    HttpResponseParser(const HttpResponseParser&) = delete;
    HttpResponseParser& operator=(const HttpResponseParser&) = delete;

    // Begins reading a new answer (to a request with method `method`; a HEAD answer has no
    // body whatever its headers say).
    void expect(Handlers handlers, bool headRequest = false);
    // Parses from the front of `data`; `consumed` tells how much was used.
    Result feed(QByteArrayView data, qsizetype& consumed);
    // The peer closed the connection: Complete when that ends a body that runs to the close,
    // Error when the answer was cut short.
    Result finish();
    // Whether the connection may carry another request after the answer just completed.
    bool keepAlive() const;
    // Whether any byte of the current answer has arrived.
    bool started() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace dravnel::http
