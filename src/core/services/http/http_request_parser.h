#pragma once

#include "services/http/http_request.h"
#include "services/http/http_server_limits.h"

#include <QByteArray>
#include <functional>
#include <memory>

namespace dravnel::http {

// Turns the bytes that arrive on one connection into requests, one at a time, within the limits
// (llhttp does the parsing). Knows nothing of sockets, so it can be tested and fuzzed alone.
class HttpRequestParser {
public:
    enum class Result {
        NeedMore, // everything given was consumed; no whole request yet
        Request,  // one whole request is ready: takeRequest()
        Error,    // bad or oversized input; the connection cannot be trusted further
        // The head of a request whose body streams to the handler: takeRequest(). Further
        // feed() calls hand the body to the body sink and answer BodyEnd once it is whole.
        Head,
        BodyEnd, // the streamed body is complete; the next request may follow
    };

    explicit HttpRequestParser(const HttpServerLimits& limits);
    ~HttpRequestParser();
    HttpRequestParser(const HttpRequestParser&) = delete;
    HttpRequestParser& operator=(const HttpRequestParser&) = delete;

    // Parses from the front of `input` and removes what it consumed. Stops after one request, so
    // bytes of the next one stay in `input` until the caller is ready for them.
    Result feed(QByteArray& input);
    HttpRequest takeRequest();

    // Which requests may carry a body of any size, handed on as it arrives instead of being
    // capped and dropped: only those with a Content-Length, and only when `streams` says so
    // for their head.
    void setStreamedBodies(std::function<bool(const HttpRequest& head)> streams);
    // Where the bytes of the streamed body go; answering false stops with Error.
    void setBodySink(std::function<bool(QByteArrayView chunk)> sink);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace dravnel::http
