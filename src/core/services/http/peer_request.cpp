/*
 * Builds a peer's URL from a sender's address and port, and decodes answers as JSON objects after
 * a nesting check. PeerRequest wraps one PeerExchange. It gathers the body within a size limit,
 * under an idle timer and a total timer, and turns the status, size, time-out or network failure
 * into one PeerAnswer. finish() lets only the first outcome through: it stops the timers, drops
 * the exchange and schedules its own deletion, then calls done last.
 */
#include "services/http/peer_request.h"

#include "services/http/peer_network.h"

#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

// No real answer nests deeper than a few levels; a limit keeps a hostile answer from
// exhausting the stack of anything that walks the decoded value.
constexpr int kMaxJsonDepth = 64;

// A scan without parsing: brackets inside strings are skipped, and a backslash escapes the next
// character, so `"\"["` opens no level. With a limit of 64, the 65th nested opening bracket fails.
// This runs before the parser, so a deep text is never parsed.
bool nestingWithin(const QByteArray& text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

Result<QUrl> senderUrl(const SenderModel& sender, const QString& path,
                       std::optional<quint16> servicePort) {
    const auto fail = [](const QString& why) { return Error{why}; };
    if (!sender.ip || sender.ip->isEmpty())
        return fail(QStringLiteral("the sender gave no address"));
    // Kept as qint64 and range-checked before it is narrowed to int, so a port out of range fails
    // with its own message.
    qint64 port = servicePort.value_or(0);
    if (!servicePort) {
        if (!sender.port)
            return fail(QStringLiteral("the sender gave no port"));
        port = *sender.port;
    }
    if (port < 1 || port > 65535)
        return fail(QStringLiteral("the sender's port %1 is out of range").arg(port));
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // In strict mode a malformed host makes the URL invalid rather than being fixed up; the check
    // below catches it.
    url.setHost(*sender.ip, QUrl::StrictMode);
    url.setPort(int(port));
    url.setPath(path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fail(QStringLiteral("the sender's address \"%1\" is not usable").arg(*sender.ip));
    return url;
}

Result<nlohmann::ordered_json> decodePeerObject(const QByteArray& body) {
    const auto fail = [](const char* why) { return Error{QString::fromUtf8(why)}; };
    if (!nestingWithin(body, kMaxJsonDepth))
        return fail("the answer nests too deeply");
    // With exceptions off, bad JSON yields a discarded value instead of throwing.
    auto value = nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr,
                                               /*allow_exceptions=*/false);
    if (value.is_discarded())
        return fail("the answer is not JSON");
    if (!value.is_object())
        return fail("the answer is not a JSON object");
    return value;
}

PeerRequest::PeerRequest(PeerNetwork& network, PeerRequestLimits limits, Done done, QObject* parent)
    // Without an owner of its own a request belongs to its network, so that one still waiting
    // when the network goes is cleaned up with it.
    : QObject(parent ? parent : &network)
    , m_limits(limits)
    , m_done(std::move(done)) {
    m_idleTimer.setSingleShot(true);
    m_totalTimer.setSingleShot(true);
    // The message gives the limit in seconds, to three significant digits: 15000 ms reads "no
    // answer within 15 s", and 1500 ms reads "no answer within 1.5 s".
    const auto timedOut = [this](int ms) {
        finish(Error{QStringLiteral("%1 %2 s")
                         .arg(QLatin1String(kNoAnswerWithin))
                         .arg(double(ms) / 1000.0, 0, 'g', 3)});
    };
    connect(&m_idleTimer, &QTimer::timeout, this,
            [this, timedOut] { timedOut(m_limits.idleTimeoutMs); });
    connect(&m_totalTimer, &QTimer::timeout, this,
            [this, timedOut] { timedOut(m_limits.totalTimeoutMs); });
}

PeerRequest::~PeerRequest() {
    // The exchange is a child and goes with this object; no handler of it may run meanwhile.
    if (m_exchange)
        m_exchange->abort();
}

PeerRequest* PeerRequest::get(PeerNetwork& network, const QUrl& url, const Headers& headers,
                              PeerRequestLimits limits, Done done, QObject* parent) {
    auto* request = new PeerRequest(network, limits, std::move(done), parent);
    request->send(network, "GET", url, headers);
    return request;
}

PeerRequest* PeerRequest::postHeaders(PeerNetwork& network, const QUrl& url, const Headers& headers,
                                      PeerRequestLimits limits, Done done, QObject* parent) {
    auto* request = new PeerRequest(network, limits, std::move(done), parent);
    Headers withType = headers;
    withType.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/plain")});
    request->send(network, "POST", url, withType);
    return request;
}

void PeerRequest::send(PeerNetwork& network, const QByteArray& method, const QUrl& url,
                       const Headers& headers) {
    // Started before the request goes out, so the idle limit also bounds connecting and waiting
    // for the head. It restarts at the head and at each body piece.
    if (m_limits.idleTimeoutMs > 0)
        m_idleTimer.start(m_limits.idleTimeoutMs);
    if (m_limits.totalTimeoutMs > 0)
        m_totalTimer.start(m_limits.totalTimeoutMs);
    PeerExchange::Handlers handlers;
    handlers.head = [this](const http::ResponseHead& head) {
        if (head.status < 200 || head.status > 299) {
            finish(Error{QStringLiteral("the peer answered with status %1").arg(head.status)});
            return false;
        }
        // A size the head declares is refused before any body byte is read. The running check
        // below still bounds a body whose size was not declared.
        if (head.contentLength > m_limits.maxBodyBytes) {
            finish(Error{
                QStringLiteral("the answer is larger than %1 bytes").arg(m_limits.maxBodyBytes)});
            return false;
        }
        if (m_limits.idleTimeoutMs > 0)
            m_idleTimer.start(m_limits.idleTimeoutMs);
        return true;
    };
    handlers.body = [this](QByteArrayView piece) {
        if (m_limits.idleTimeoutMs > 0)
            m_idleTimer.start(m_limits.idleTimeoutMs);
        // The check comes before the append, so the body never exceeds the limit. With a limit of
        // 10, pieces of 6 and 5 fail on the second.
        if (m_body.size() + piece.size() > m_limits.maxBodyBytes) {
            finish(Error{
                QStringLiteral("the answer is larger than %1 bytes").arg(m_limits.maxBodyBytes)});
            return false;
        }
        m_body.append(piece);
        return true;
    };
    handlers.end = [this] { finish(std::move(m_body)); };
    handlers.failed = [this](const QString& reason) { finish(Error{reason}); };
    // The exchange is a child of this request, so deleting the request takes the exchange with it.
    m_exchange = PeerExchange::start(network, method, url, headers, std::move(handlers), this);
}

void PeerRequest::cancel() {
    // Emptied first, so nothing can reach the caller from now on.
    m_done = {};
    m_finished = true;
    dropExchange();
    deleteLater();
}

void PeerRequest::finish(PeerAnswer answer) {
    // The timers, the end and a failure can all race; only the first counts.
    if (m_finished)
        return;
    m_finished = true;
    m_idleTimer.stop();
    m_totalTimer.stop();
    dropExchange();
    // done is moved out and called last, after everything else is settled. It may then do
    // anything, even delete this object, since this object is not touched again. The deferred
    // deleteLater keeps the object alive through the call.
    Done done = std::move(m_done);
    m_done = {};
    deleteLater();
    if (done)
        done(std::move(answer));
}

void PeerRequest::dropExchange() {
    // Not deleted here: this may run inside one of the exchange's own handlers.
    if (PeerExchange* exchange = m_exchange.data()) {
        // Cleared before abort(), so the destructor does not abort the exchange a second time.
        m_exchange = nullptr;
        exchange->abort();
        exchange->deleteLater();
    }
}

} // namespace dravnel
