/*
 * Fetches a shared text from a sender with one GET of /<code>/text and hands it to the raw-text
 * controller. Success and every failure end in one finish step, which emits finished and then
 * calls done with the same flag and reason.
 */
#include "services/receive/text_receiver.h"

#include "common/logging.h"
#include "controllers/raw_text_controller.h"
#include "services/http/peer_request.h"
#include "services/service_hooks.h"

#include <QTimer>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

constexpr int kIdleTimeoutMs = 30000;

} // namespace

TextReceiver::TextReceiver(const ServiceHooks& hooks, PeerNetwork& network,
                           RawTextController* rawText, QObject* parent)
    : QObject(parent)
    , m_hooks(hooks)
    , m_network(network)
    , m_rawText(rawText) {}

void TextReceiver::receiveText(const SenderModel& sender, qint64 code, Done done) {
    // finish is copied into both the zero timer and the request callback, so each path (bad URL,
    // failed request, bad answer) reports through it once.
    const auto finish = [this, done](bool ok, const QString& reason) {
        if (!ok)
            qCDebug(lcReceive).noquote() << QStringLiteral("The text did not arrive: ") + reason;
        Q_EMIT finished(ok, reason);
        if (done)
            done(ok, reason);
    };
    const Result<QUrl> url =
        senderUrl(sender, QStringLiteral("/%1/text").arg(code), m_hooks.servicePort());
    if (!url) {
        // Deferred so finished and done never fire inside receiveText itself.
        QTimer::singleShot(0, this, [finish, error = url.error()] { finish(false, error); });
        return;
    }
    PeerRequestLimits limits;
    // Only an idle time-out of 30 s is set here; no total time-out is given.
    limits.idleTimeoutMs = kIdleTimeoutMs;
    PeerRequest::get(
        m_network, *url, {}, limits,
        [this, finish](PeerAnswer answer) {
            const Result<QString> text = [&]() -> Result<QString> {
                if (!answer)
                    return Error{answer.error()};
                const Result<nlohmann::ordered_json> object = decodePeerObject(*answer);
                if (!object)
                    return Error{object.error()};
                const auto member = object->find("raw_text");
                // A member that exists but is not a string is refused too, so get<std::string>
                // below is only reached for a string.
                if (member == object->end() || !member->is_string())
                    return Error{QStringLiteral("the answer has no text \"raw_text\"")};
                return QString::fromStdString(member->get<std::string>());
            }();
            if (text) {
                // The controller is only required once a text has arrived; failures never touch
                // it.
                Q_ASSERT_X(m_rawText, "TextReceiver", "a text needs a RawTextController");
                m_rawText->setRawText(*text);
            }
            // The reason is empty on success.
            finish(text.ok(), text ? QString() : text.error());
        },
        this);
}

} // namespace dravnel
