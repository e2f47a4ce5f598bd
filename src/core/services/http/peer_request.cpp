#include "services/http/peer_request.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

QPointer<QNetworkAccessManager>& managerSlot() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// No real answer nests deeper than a few levels; a limit keeps a hostile answer from
// exhausting the stack of anything that walks the decoded value.
constexpr int kMaxJsonDepth = 64;
constexpr qint64 kReadBufferBytes = 1024 * 1024;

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

int statusOf(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

QNetworkAccessManager& peerNetwork() {
    QPointer<QNetworkAccessManager>& manager = managerSlot();
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *manager;
}

void releasePeerNetwork() {
    // Replies handed to deleteLater go first, then the client and its worker thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete managerSlot().data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Result<QUrl> senderUrl(const SenderModel& sender, const QString& path,
                       std::optional<quint16> servicePort) {
    const auto fail = [](const QString& why) { return Error{why}; };
    if (!sender.ip || sender.ip->isEmpty())
        return fail(QStringLiteral("the sender gave no address"));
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
    auto value = nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr,
                                               /*allow_exceptions=*/false);
    if (value.is_discarded())
        return fail("the answer is not JSON");
    if (!value.is_object())
        return fail("the answer is not a JSON object");
    return value;
}

PeerRequest::PeerRequest(PeerRequestLimits limits, Done done, QObject* parent)
    // Without an owner of its own a request belongs to the application, so that one still
    // waiting when the program ends is cleaned up with it.
    : QObject(parent ? parent : QCoreApplication::instance())
    , m_limits(limits)
    , m_done(std::move(done)) {
    m_idleTimer.setSingleShot(true);
    m_totalTimer.setSingleShot(true);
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
    dropReply();
}

PeerRequest* PeerRequest::get(const QUrl& url, const Headers& headers, PeerRequestLimits limits,
                              Done done, QObject* parent) {
    auto* request = new PeerRequest(limits, std::move(done), parent);
    QNetworkRequest networkRequest(url);
    for (const auto& [name, value] : headers)
        networkRequest.setRawHeader(name, value);
    request->watch(peerNetwork().get(networkRequest));
    return request;
}

PeerRequest* PeerRequest::postHeaders(const QUrl& url, const Headers& headers,
                                      PeerRequestLimits limits, Done done, QObject* parent) {
    auto* request = new PeerRequest(limits, std::move(done), parent);
    QNetworkRequest networkRequest(url);
    // Without an explicit type the client guesses one and warns about it.
    networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    for (const auto& [name, value] : headers)
        networkRequest.setRawHeader(name, value);
    request->watch(peerNetwork().post(networkRequest, QByteArray()));
    return request;
}

void PeerRequest::watch(QNetworkReply* reply) {
    m_reply = reply;
    // The client holds no more than this of an answer that we have not read yet.
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::readyRead, this, &PeerRequest::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &PeerRequest::onFinished);
    if (m_limits.idleTimeoutMs > 0)
        m_idleTimer.start(m_limits.idleTimeoutMs);
    if (m_limits.totalTimeoutMs > 0)
        m_totalTimer.start(m_limits.totalTimeoutMs);
    if (!reply->url().isValid())
        QTimer::singleShot(0, this,
                           [this] { finish(Error{QStringLiteral("the address is not usable")}); });
}

void PeerRequest::cancel() {
    m_done = {};
    m_finished = true;
    dropReply();
    deleteLater();
}

void PeerRequest::onReadyRead() {
    if (!m_reply || m_finished)
        return;
    if (m_limits.idleTimeoutMs > 0)
        m_idleTimer.start(m_limits.idleTimeoutMs);
    m_body += m_reply->readAll();
    if (m_body.size() > m_limits.maxBodyBytes)
        finish(
            Error{QStringLiteral("the answer is larger than %1 bytes").arg(m_limits.maxBodyBytes)});
}

void PeerRequest::onFinished() {
    if (!m_reply || m_finished)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        finish(Error{m_reply->errorString()});
        return;
    }
    const int status = statusOf(m_reply);
    if (status < 200 || status > 299) {
        finish(Error{QStringLiteral("the peer answered with status %1").arg(status)});
        return;
    }
    onReadyRead();
    if (!m_finished)
        finish(std::move(m_body));
}

void PeerRequest::finish(PeerAnswer answer) {
    if (m_finished)
        return;
    m_finished = true;
    m_idleTimer.stop();
    m_totalTimer.stop();
    dropReply();
    Done done = std::move(m_done);
    m_done = {};
    deleteLater();
    if (done)
        done(std::move(answer));
}

void dropReply(QPointer<QNetworkReply>& reply, QObject* listener) {
    if (!reply)
        return;
    QNetworkReply* dropped = reply;
    reply = nullptr;
    dropped->disconnect(listener);
    if (dropped->isRunning())
        dropped->abort();
    dropped->deleteLater();
}

void PeerRequest::dropReply() {
    dravnel::dropReply(m_reply, this);
}

} // namespace dravnel
