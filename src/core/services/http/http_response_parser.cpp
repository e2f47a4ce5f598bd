/*
 * Reads server answers with llhttp in response mode, one answer per expect() call. The llhttp
 * callbacks live in one shared static settings table and find their Impl through parser.data.
 * Field and value bytes, plus 64 per header, are counted against maxHeadBytes; once the status and
 * headers are known the head goes to handlers.head, and each body piece goes to handlers.body as
 * it is read. on_message_complete pauses llhttp so feed() stops right after one answer and reports
 * how much it used; finish() covers a peer that closes the connection. expect() must be called
 * before each answer.
 */
#include "services/http/http_response_parser.h"

#include <llhttp.h>

namespace dravnel::http {

// Linear scan returning the first match; an absent header and a present empty one both give an
// empty array.
QByteArray ResponseHead::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

struct HttpResponseParser::Impl {
    explicit Impl(qsizetype maxHeadBytes)
        : maxHeadBytes(maxHeadBytes) {
        llhttp_init(&parser, HTTP_RESPONSE, &settings());
        // The callbacks reach this object only through parser.data, so it must be set before any
        // bytes are executed.
        parser.data = this;
    }

    static Impl& of(llhttp_t* parser) { return *static_cast<Impl*>(parser->data); }

    bool keep(size_t length) {
        // Counts field bytes, value bytes and 64 per header; on_message_begin resets it, so each
        // message, each 1xx included, gets its own budget.
        headBytes += qsizetype(length);
        return headBytes <= maxHeadBytes;
    }

    static const llhttp_settings_t& settings() {
        static const llhttp_settings_t instance = [] {
            llhttp_settings_t s;
            llhttp_settings_init(&s);
            s.on_message_begin = [](llhttp_t* p) {
                Impl& self = of(p);
                self.head = ResponseHead{};
                self.field.clear();
                self.value.clear();
                self.headBytes = 0;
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
                // Bookkeeping per header counts too, so countless tiny ones cannot slip through.
                if (!self.keep(64))
                    return -1;
                qsizetype end = self.value.size();
                // Trailing blanks and tabs are cut, so a value "a b \t" is kept as "a b".
                while (end > 0 && (self.value[end - 1] == ' ' || self.value[end - 1] == '\t'))
                    --end;
                self.head.headers.append({self.field, self.value.left(end)});
                self.field.clear();
                self.value.clear();
                return int(HPE_OK);
            };
            s.on_headers_complete = [](llhttp_t* p) {
                Impl& self = of(p);
                const int status = llhttp_get_status_code(p);
                // We never ask to switch protocols; what follows such an answer is not HTTP.
                // llhttp lets a status line without a code through as status 0.
                if (status < 100 || status > 999 || status == 101 || llhttp_get_upgrade(p))
                    return -1;
                // A 1xx returns before the head is stored or the handler called, so handlers only
                // see the final answer.
                if (status >= 100 && status < 200)
                    return int(HPE_OK); // informational: the real answer follows
                self.head.status = status;
                // Without a Content-Length, or with chunked encoding, contentLength keeps the -1
                // set when the message began.
                if ((p->flags & F_CONTENT_LENGTH) && !(p->flags & F_CHUNKED))
                    self.head.contentLength = qint64(p->content_length);
                if (self.handlers.head && !self.handlers.head(self.head))
                    return -1;
                // An answer to HEAD has no body, whatever its length says.
                return self.headRequest ? 1 : int(HPE_OK);
            };
            s.on_body = [](llhttp_t* p, const char* at, size_t length) {
                Impl& self = of(p);
                // With no body handler the pieces are simply dropped.
                if (self.handlers.body &&
                    !self.handlers.body(QByteArrayView(at, qsizetype(length))))
                    return -1;
                return int(HPE_OK);
            };
            s.on_message_complete = [](llhttp_t* p) {
                Impl& self = of(p);
                const int status = llhttp_get_status_code(p);
                // A 1xx completes without pausing, so parsing runs on into the real answer in the
                // same buffer.
                if (status >= 100 && status < 200)
                    return int(HPE_OK);
                self.keepAlive = llhttp_should_keep_alive(p);
                self.complete = true;
                // The pause makes llhttp_execute stop at the end of this answer, leaving later
                // bytes for the next one.
                return int(HPE_PAUSED);
            };
            return s;
        }();
        return instance;
    }

    qsizetype maxHeadBytes;
    llhttp_t parser;
    Handlers handlers;
    ResponseHead head;
    QByteArray field;
    QByteArray value;
    qsizetype headBytes = 0;
    bool headRequest = false;
    bool started = false;
    bool complete = false;
    bool failed = false;
    bool keepAlive = false;
};

HttpResponseParser::HttpResponseParser(qsizetype maxHeadBytes)
    : d(std::make_unique<Impl>(maxHeadBytes)) {}

HttpResponseParser::~HttpResponseParser() = default;

void HttpResponseParser::expect(Handlers handlers, bool headRequest) {
    // llhttp_reset drops any unfinished state of the previous answer while keeping the settings
    // and parser.data.
    llhttp_reset(&d->parser);
    d->handlers = std::move(handlers);
    d->headRequest = headRequest;
    d->started = false;
    d->complete = false;
    d->failed = false;
    d->keepAlive = false;
}

HttpResponseParser::Result HttpResponseParser::feed(QByteArrayView data, qsizetype& consumed) {
    // Every early return reports nothing used.
    consumed = 0;
    if (d->failed)
        return Result::Error;
    if (d->complete)
        return Result::Complete;
    if (data.isEmpty())
        return Result::NeedMore;
    // Only a non-empty feed counts as started, which finish() relies on.
    d->started = true;
    const llhttp_errno_t error = llhttp_execute(&d->parser, data.data(), size_t(data.size()));
    if (error == HPE_PAUSED) {
        // For 100 bytes whose answer ends at byte 60, the pause position gives consumed = 60 and
        // 40 bytes stay with the caller.
        consumed = llhttp_get_error_pos(&d->parser) - data.data();
        llhttp_resume(&d->parser);
        return Result::Complete;
    }
    if (error != HPE_OK) {
        d->failed = true;
        return Result::Error;
    }
    // NeedMore always means the whole of `data` was used.
    consumed = data.size();
    return Result::NeedMore;
}

HttpResponseParser::Result HttpResponseParser::finish() {
    if (d->complete)
        return Result::Complete;
    // A close before any byte arrived is an Error, not an empty answer.
    if (d->failed || !d->started)
        return Result::Error;
    // Ends a body that runs to the close; anything else cut short is an error.
    const llhttp_errno_t error = llhttp_finish(&d->parser);
    // llhttp_finish ends a body that runs to the close by firing on_message_complete, which sets
    // complete; anything cut short leaves complete false.
    if ((error == HPE_OK || error == HPE_PAUSED) && d->complete) {
        // The peer has closed, so the connection cannot carry another request.
        d->keepAlive = false;
        return Result::Complete;
    }
    d->failed = true;
    return Result::Error;
}

bool HttpResponseParser::keepAlive() const {
    // False until an answer has completed.
    return d->complete && d->keepAlive;
}

bool HttpResponseParser::started() const {
    return d->started;
}

} // namespace dravnel::http
