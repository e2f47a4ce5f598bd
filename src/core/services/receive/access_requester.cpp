/*
 * Sends the access request as a GET to the sender's "/get-code", with the user's name, system and
 * avatar as headers. The reply goes through decodePeerObject and AccessAnswer::fromJson before it
 * reaches `done`. The request is made a child of this requester (the last argument), so it ends
 * with it.
 */
#include "services/receive/access_requester.h"

#include "services/http/peer_request.h"
#include "services/receive/receiver_identity.h"

#include <QRandomGenerator>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

constexpr qint64 kMaxAccessAnswerBytes = 64 * 1024;

} // namespace

AccessRequester::AccessRequester(PeerNetwork& network, QObject* parent)
    : QObject(parent)
    , m_network(network) {}

QObject* AccessRequester::isRequestAccepted(const SenderModel& sender,
                                            std::function<void(Result<AccessAnswer>)> done) {
    const Result<QUrl> url = senderUrl(sender, QStringLiteral("/get-code"));
    if (!url) {
        // A bad URL still answers through `done`, but on a later event loop turn. The caller
        // therefore gets nullptr back before the callback runs.
        QTimer::singleShot(0, this, [done, error = Error{url.error()}] { done(error); });
        return nullptr;
    }
    const PeerRequest::Headers headers = {
        {"receiver-name", receiver_identity::userName()},
        {"os", receiver_identity::systemName()},
        {"avatar", receiver_identity::avatarListText()},
    };
    PeerRequestLimits limits; // the person at the sender may take as long as they like
    limits.maxBodyBytes = kMaxAccessAnswerBytes;
    return PeerRequest::get(
        m_network, *url, headers, limits,
        [this, done = std::move(done)](PeerAnswer answer) {
            if (!answer) {
                done(Error{answer.error()});
                return;
            }
            // A new id for every answered request, whatever the answer says.
            m_id = int(QRandomGenerator::global()->bounded(10000));
            const Result<nlohmann::ordered_json> object = decodePeerObject(*answer);
            if (!object) {
                done(Error{object.error()});
                return;
            }
            done(AccessAnswer::fromJson(*object));
        },
        this);
}

} // namespace dravnel
