#pragma once

#include <QtGlobal>

namespace dravnel::http {

// What one client may make the server hold. The defaults suit the program; tests shrink them.
struct HttpServerLimits {
    // Request line and headers together. An access request carries the receiver's avatar as a
    // header of up to five characters per picture byte, so this is generous.
    qsizetype maxHeaderBytes = 4 * 1024 * 1024;
    // Headers in one request. Real clients send a dozen or two; every header costs bookkeeping
    // beyond its bytes, so a head of countless tiny ones is refused early.
    int maxHeaderCount = 100;
    // What each kept header costs beyond its name and value, counted against maxHeaderBytes.
    qsizetype headerOverheadBytes = 128;
    // A request head must have arrived this long after it began (after the connection opened,
    // or after the first byte of a further request): a client that trickles it byte by byte
    // cannot hold a connection for long. An answer under way (an approval, a download) is not
    // bound by it.
    int headDeadlineMs = 10 * 1000;
    // A body is only ever empty in this protocol; a small one is read and dropped.
    qsizetype maxBodyBytes = 64 * 1024;
    // Requests answered on one connection before it is closed.
    int maxRequestsPerConnection = 1000;
    // While more than this many answer bytes wait to be taken by the client, the next
    // pipelined request is neither read nor answered.
    qint64 maxUnsentBytes = 64 * 1024;
    // A connection that neither sends nor takes a byte for this long is closed, unless its
    // answer is waiting for someone's decision.
    int idleTimeoutMs = 60 * 1000;
    // Connections open at once. When all are taken, a newcomer displaces the connection idle for
    // longest of the address holding the most, if that address holds more than the newcomer's.
    int maxConnections = 1000;
    // Connections open at once from one address; further ones are closed as they are accepted.
    int maxConnectionsPerAddress = 32;
    // Bytes read from a file and handed to the socket at a time while streaming.
    qint64 streamChunkBytes = 512 * 1024;
};

} // namespace dravnel::http
