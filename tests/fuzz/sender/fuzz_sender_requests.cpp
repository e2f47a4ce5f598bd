// Feeds arbitrary bytes to the request parser as one connection would receive them, in pieces,
// and routes every request it yields through the sender's routing and answers. Uploads
// ("POST /browser/upload...") stream their bodies, which must come to exactly their length.

#include "services/http/byte_range.h"
#include "services/http/http_request_parser.h"
#include "services/send/sender_routes.h"
#include "services/send/share_session.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace dravnel;

// Each input is used twice: byte 0 sets both a file size and a piece size, and the remaining bytes
// serve both as a Range header value and as a connection's incoming stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // A Range header's value: a part is always inside the file.
    {
        // The file size is byte 0 times 37, so 0 to 9435; for example, byte 3 gives 111 bytes, so
        // a part must lie within 0 to 110, and an empty file allows no part at all.
        const qint64 fileSize = qint64(data[0]) * 37;
        const http::ByteRange range = http::ByteRange::parse(
            QByteArrayView(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)), fileSize);
        if (range.kind == http::ByteRange::Kind::Part &&
            (range.first < 0 || range.last >= fileSize || range.length() <= 0))
            std::abort();
    }
    // The session is built once and shared by every run; its empty third path lets download
    // routing meet an empty entry.
    static const ShareSession session = [] {
        ShareSession s;
        s.address = QStringLiteral("192.168.1.5");
        s.port = 4040;
        s.code = 1234567;
        s.fileList = {QStringLiteral("/a/one.txt"), QStringLiteral("/b/two"), QString()};
        s.sharedText = QStringLiteral("text");
        return s;
    }();
    http::HttpServerLimits limits;
    limits.maxHeaderBytes = 16 * 1024;
    limits.maxBodyBytes = 1024;
    http::HttpRequestParser parser(limits);
    // Only POST requests whose target starts with /browser/upload are selected for streaming.
    parser.setStreamedBodies([](const http::HttpRequest& head) {
        return head.method == "POST" && head.target.startsWith("/browser/upload");
    });
    // A value of -1 means no streamed body is open, so any chunk arriving then aborts, as does one
    // that overruns the announced length.
    qint64 bodyExpected = -1;
    qint64 bodyReceived = 0;
    const auto sink = [&](QByteArrayView chunk) {
        bodyReceived += chunk.size();
        if (bodyExpected < 0 || bodyReceived > bodyExpected)
            std::abort();
        return true;
    };

    // The first byte picks how the rest arrives: in pieces of 1 to 256 bytes.
    const std::size_t piece = std::size_t(data[0]) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    std::size_t left = size - 1;
    QByteArray input;
    // The input buffer is refilled only once it is empty, so whatever the parser leaves in it
    // after a result is offered again before the next piece.
    while (true) {
        if (input.isEmpty()) {
            if (left == 0)
                break;
            // For example, byte 0 equal to 9 gives pieces of 10 bytes, so 25 remaining bytes
            // arrive as 10, 10 and 5.
            const std::size_t take = std::min(piece, left);
            input = QByteArray(bytes, qsizetype(take));
            bytes += take;
            left -= take;
        }
        const auto result = parser.feed(input);
        if (result == http::HttpRequestParser::Result::Error)
            break;
        // A Head result must carry a positive streamed length, which then bounds what the sink may
        // receive.
        if (result == http::HttpRequestParser::Result::Head) {
            const http::HttpRequest head = parser.takeRequest();
            if (!head.streamedBodyLength || *head.streamedBodyLength <= 0)
                std::abort();
            bodyExpected = *head.streamedBodyLength;
            bodyReceived = 0;
            parser.setBodySink(sink);
            continue;
        }
        // The end of a body must come exactly when the count equals the announced length;
        // resetting to -1 makes any stray chunk afterwards abort.
        if (result == http::HttpRequestParser::Result::BodyEnd) {
            if (bodyReceived != bodyExpected)
                std::abort();
            bodyExpected = -1;
            continue;
        }
        // Every whole request is routed, and the answer builder for its endpoint runs with its
        // result discarded; only a crash or abort counts here.
        if (result == http::HttpRequestParser::Result::Request) {
            const http::HttpRequest request = parser.takeRequest();
            const sender_routes::Route route = sender_routes::route(session, request);
            switch (route.endpoint) {
            case sender_routes::Endpoint::AccessCode:
                (void)sender_routes::accessRequester(request);
                break;
            case sender_routes::Endpoint::ReceiverData:
                (void)sender_routes::progressReport(session, request);
                break;
            case sender_routes::Endpoint::Download:
                (void)sender_routes::downloadPath(session, route.indexPiece);
                break;
            default:
                break;
            }
            // Without keep-alive the connection would end, so the remaining bytes are not read.
            if (!request.keepAlive)
                break;
        }
    }
    return 0;
}
