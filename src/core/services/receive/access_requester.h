#pragma once

#include "common/result.h"
#include "models/sender_model.h"
#include "services/receive/access_answer.h"

#include <QObject>
#include <functional>
#include <optional>

namespace dravnel {

class PeerNetwork;

// Asks senders for access in the user's name, and keeps the receiver id the last answered
// request drew. Requests under way are its children and end with it.
class AccessRequester : public QObject {
    Q_OBJECT
public:
    // Talks to senders over `network`, which outlives the requester.
    explicit AccessRequester(PeerNetwork& network, QObject* parent = nullptr);

    // Asks the sender for access with the user's name, system and avatar, and waits (without a
    // time limit) for the person at the sender to decide. `done` gets the answer, or why there
    // is none (the sender is gone, the answer is malformed). Draws a new receiver id.
    // Returns the request under way, or nullptr when none could start (`done` then gets the
    // reason shortly): deleting it drops the request without calling `done`. It does not
    // belong to the caller, so a request outlives the screen that made it.
    QObject* isRequestAccepted(const SenderModel& sender,
                               std::function<void(Result<AccessAnswer>)> done);

    // This receiver's id for the current transfer; none before the first answered request.
    std::optional<int> id() const { return m_id; }

private:
    PeerNetwork& m_network;
    std::optional<int> m_id;
};

} // namespace dravnel
