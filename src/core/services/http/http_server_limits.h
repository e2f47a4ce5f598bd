#pragma once

#include <QtGlobal>

namespace dravnel::http {

// What one client may make the server hold. The defaults suit the program; tests shrink them.
struct HttpServerLimits {
    // Request line and headers together. An access request carries the receiver's avatar as a
    // header of up to five characters per picture byte, so this is generous.
    qsizetype maxHeaderBytes = 4 * 1024 * 1024;
    // A body is only ever empty in this protocol; a small one is read and dropped.
    qsizetype maxBodyBytes = 64 * 1024;
    // Requests answered on one connection before it is closed.
    int maxRequestsPerConnection = 1000;
    // A connection that neither sends nor takes a byte for this long is closed, unless its
    // answer is waiting for someone's decision.
    int idleTimeoutMs = 60 * 1000;
    // Connections open at once; further ones are closed as soon as they are accepted.
    int maxConnections = 1000;
    // Bytes read from a file and handed to the socket at a time while streaming.
    qint64 streamChunkBytes = 512 * 1024;
};

} // namespace dravnel::http
