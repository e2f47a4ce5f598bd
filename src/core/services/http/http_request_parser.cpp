#include "services/http/http_request_parser.h"

#include <llhttp.h>

namespace dravnel::http {

namespace {

QByteArray withoutTrailingBlanks(const QByteArray& value) {
    qsizetype end = value.size();
    while (end > 0 && (value[end - 1] == ' ' || value[end - 1] == '\t'))
        --end;
    return value.left(end);
}

} // namespace

struct HttpRequestParser::Impl {
    explicit Impl(const HttpServerLimits& limits)
        : limits(limits) {
        llhttp_init(&parser, HTTP_REQUEST, &settings());
        parser.data = this;
    }

    static Impl& of(llhttp_t* parser) { return *static_cast<Impl*>(parser->data); }

    // What is kept of a head (target, names, values) is bounded while it is being read.
    bool keep(size_t length) {
        keptHeadBytes += qsizetype(length);
        return keptHeadBytes <= limits.maxHeaderBytes;
    }

    static const llhttp_settings_t& settings() {
        static const llhttp_settings_t instance = [] {
            llhttp_settings_t s;
            llhttp_settings_init(&s);
            s.on_message_begin = [](llhttp_t* p) {
                Impl& self = of(p);
                self.request = HttpRequest{};
                self.field.clear();
                self.value.clear();
                self.bodyBytes = 0;
                self.keptHeadBytes = 0;
                return int(HPE_OK);
            };
            s.on_url = [](llhttp_t* p, const char* at, size_t length) {
                Impl& self = of(p);
                if (!self.keep(length))
                    return -1;
                self.request.target.append(at, qsizetype(length));
                return int(HPE_OK);
            };
            s.on_header_field = [](llhttp_t* p, const char* at, size_t length) {
                Impl& self = of(p);
                if (!self.keep(length))
                    return -1;
                self.field.append(at, qsizetype(length));
                return int(HPE_OK);
            };
            s.on_header_value = [](llhttp_t* p, const char* at, size_t length) {
                Impl& self = of(p);
                if (!self.keep(length))
                    return -1;
                self.value.append(at, qsizetype(length));
                return int(HPE_OK);
            };
            s.on_header_value_complete = [](llhttp_t* p) {
                Impl& self = of(p);
                // Each header costs list and allocation overhead beyond its bytes, so many tiny
                // ones must not slip under the byte limit.
                if (self.request.headers.size() >= self.limits.maxHeaderCount ||
                    !self.keep(size_t(self.limits.headerOverheadBytes)))
                    return -1;
                self.request.headers.append({self.field, withoutTrailingBlanks(self.value)});
                self.field.clear();
                self.value.clear();
                return int(HPE_OK);
            };
            s.on_headers_complete = &Impl::headersComplete;
            s.on_body = [](llhttp_t* p, const char* at, size_t length) {
                Impl& self = of(p);
                if (self.streaming)
                    return self.bodySink && self.bodySink(QByteArrayView(at, qsizetype(length)))
                               ? int(HPE_OK)
                               : -1;
                self.bodyBytes += qsizetype(length);
                return self.bodyBytes <= self.limits.maxBodyBytes ? int(HPE_OK) : -1;
            };
            s.on_message_complete = [](llhttp_t* p) {
                Impl& self = of(p);
                if (self.streaming) {
                    self.streaming = false;
                    self.bodyEnded = true;
                    return int(HPE_PAUSED);
                }
                // An upgrade (or CONNECT) is answered as plain HTTP; what follows it is not
                // HTTP, so the connection ends after the answer.
                self.request.keepAlive = llhttp_should_keep_alive(p) && !llhttp_get_upgrade(p);
                self.complete = true;
                return int(HPE_PAUSED);
            };
            return s;
        }();
        return instance;
    }

    static int headersComplete(llhttp_t* p) {
        Impl& self = of(p);
        HttpRequest& request = self.request;
        request.method = llhttp_method_name(llhttp_method_t(llhttp_get_method(p)));
        request.versionMajor = llhttp_get_http_major(p);
        request.versionMinor = llhttp_get_http_minor(p);
        self.inHead = false;
        // No request of ours has a body. One on a GET or HEAD means the client and we may
        // disagree on where the next request begins, so the connection is not trusted further.
        const bool chunked = p->flags & F_CHUNKED;
        const bool hasBody = chunked || p->content_length > 0;
        if (hasBody && (request.method == "GET" || request.method == "HEAD"))
            return -1;
        const bool hasLength = p->flags & F_CONTENT_LENGTH;
        if (!chunked && hasLength && self.streamedBodies && self.streamedBodies(request)) {
            request.streamedBodyLength = qint64(p->content_length);
            if (p->content_length == 0)
                return int(HPE_OK); // whole already: an ordinary request
            request.keepAlive = llhttp_should_keep_alive(p) && !llhttp_get_upgrade(p);
            self.streaming = true;
            self.headReady = true;
            return int(HPE_PAUSED);
        }
        if (!chunked && p->content_length > quint64(self.limits.maxBodyBytes))
            return -1;
        return int(HPE_OK);
    }

    HttpServerLimits limits;
    llhttp_t parser;
    HttpRequest request;
    QByteArray field;
    QByteArray value;
    qsizetype headBytes = 0;     // raw bytes of the head being read, blank lines included
    qsizetype keptHeadBytes = 0; // what is kept of it
    qsizetype bodyBytes = 0;
    bool inHead = true;
    bool complete = false;
    bool failed = false;
    std::function<bool(const HttpRequest&)> streamedBodies;
    std::function<bool(QByteArrayView)> bodySink;
    bool streaming = false; // the body under way goes to bodySink
    bool headReady = false; // a streamed request's head waits for takeRequest()
    bool bodyEnded = false;
    bool streamKeepAlive = true;
};

HttpRequestParser::HttpRequestParser(const HttpServerLimits& limits)
    : d(std::make_unique<Impl>(limits)) {}

HttpRequestParser::~HttpRequestParser() = default;

HttpRequestParser::Result HttpRequestParser::feed(QByteArray& input) {
    if (d->failed)
        return Result::Error;
    if (d->complete)
        return Result::Request;
    if (d->headReady)
        return Result::Head;
    if (input.isEmpty())
        return Result::NeedMore;
    const llhttp_errno_t error =
        llhttp_execute(&d->parser, input.constData(), size_t(input.size()));
    qsizetype consumed = input.size();
    if (error == HPE_PAUSED) {
        consumed = llhttp_get_error_pos(&d->parser) - input.constData();
        llhttp_resume(&d->parser);
    } else if (error != HPE_OK) {
        d->failed = true;
        return Result::Error;
    }
    if (d->inHead) {
        d->headBytes += consumed;
        if (d->headBytes > d->limits.maxHeaderBytes) {
            d->failed = true;
            return Result::Error;
        }
    }
    input.remove(0, consumed);
    if (d->headReady)
        return Result::Head;
    if (d->bodyEnded) {
        d->bodyEnded = false;
        d->inHead = true;
        d->headBytes = 0;
        d->bodySink = nullptr;
        if (!d->streamKeepAlive)
            d->failed = true; // nothing after this request is read
        return Result::BodyEnd;
    }
    return d->complete ? Result::Request : Result::NeedMore;
}

HttpRequest HttpRequestParser::takeRequest() {
    if (d->headReady) {
        // The body follows; the parser stays inside this request until BodyEnd.
        d->headReady = false;
        d->streamKeepAlive = d->request.keepAlive;
        HttpRequest head = std::move(d->request);
        d->request = HttpRequest{};
        return head;
    }
    HttpRequest request = std::move(d->request);
    d->request = HttpRequest{};
    d->complete = false;
    d->inHead = true;
    d->headBytes = 0;
    if (!request.keepAlive)
        d->failed = true; // nothing after this request is read
    return request;
}

void HttpRequestParser::setStreamedBodies(std::function<bool(const HttpRequest&)> streams) {
    d->streamedBodies = std::move(streams);
}

void HttpRequestParser::setBodySink(std::function<bool(QByteArrayView)> sink) {
    d->bodySink = std::move(sink);
}

} // namespace dravnel::http
