#pragma once

#include "common/result.h"
#include "models/sender_model.h"
#include "services/http/peer_exchange.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace dravnel {

// "http://<ip>:<port><path>" for a sender: its reported port, or `servicePort` when given.
// Fails when the sender's address or port cannot form a URL.
Result<QUrl> senderUrl(const SenderModel& sender, const QString& path,
                       std::optional<quint16> servicePort = std::nullopt);

// Decodes a peer's answer as a JSON object. Peers are outside input: anything that is not an
// object, or nests deeper than any real answer does, is refused.
Result<nlohmann::ordered_json> decodePeerObject(const QByteArray& body);

// How the failure of a request that ran out of time begins.
inline constexpr char kNoAnswerWithin[] = "no answer within";

// The whole body of a peer's answer, or why there is none.
using PeerAnswer = Result<QByteArray>;

// Limits of one request whose answer is a small text.
struct PeerRequestLimits {
    int idleTimeoutMs = 0;  // give up after this long without a byte; 0: wait for ever
    int totalTimeoutMs = 0; // give up after this long in all; 0: no bound
    qint64 maxBodyBytes = 16 * 1024 * 1024;
};

// One request to a peer whose answer is read whole: the server information, the access
// answer, the paths, a text. The answer is handed to `done` once; a status outside 200-299,
// a network failure, a time-out or a body beyond the size limit is a failure. Deleting the
// object (or its parent, the network when none is given) aborts the request without calling
// `done`.
class PeerRequest : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(PeerAnswer)>;
    using Headers = PeerExchange::Headers;

    static PeerRequest* get(PeerNetwork& network, const QUrl& url, const Headers& headers,
                            PeerRequestLimits limits, Done done, QObject* parent = nullptr);
    // A POST without a body (the progress report): its answer is of no interest.
    static PeerRequest* postHeaders(PeerNetwork& network, const QUrl& url, const Headers& headers,
                                    PeerRequestLimits limits, Done done = {},
                                    QObject* parent = nullptr);

    ~PeerRequest() override;

    // Aborts without calling `done`.
    void cancel();

private:
    PeerRequest(PeerNetwork& network, PeerRequestLimits limits, Done done, QObject* parent);
    void send(PeerNetwork& network, const QByteArray& method, const QUrl& url,
              const Headers& headers);
    void finish(PeerAnswer answer);
    void dropExchange();

    PeerRequestLimits m_limits;
    Done m_done;
    QPointer<PeerExchange> m_exchange;
    QByteArray m_body;
    QTimer m_idleTimer;
    QTimer m_totalTimer;
    bool m_finished = false;
};

} // namespace dravnel
