#pragma once

#include "models/sender_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

namespace dravnel {

class PeerRequest;
class SenderDiscovery;

// A host that accepted a probe on the service port.
struct ProbeHit {
    QString host;
    quint16 port = 0;
};

// The sender's answer to an access request.
struct AccessAnswer {
    bool accepted = false;
    qint64 code = -1;
    QString type = QStringLiteral("file"); // "raw_text" for a text share

    // Strict reading of the decoded answer: "accepted" a boolean, "code" a whole number,
    // "type" a text or missing. nullopt (and the reason in `error`) otherwise.
    static std::optional<AccessAnswer> fromJson(const nlohmann::ordered_json& object,
                                                QString* error = nullptr);
};

// The receiving side of a transfer: finding senders, asking one for access, and fetching its
// files or text into the shared transfer state. Everything runs on the one event loop; results
// arrive through the callbacks.
class SkarvelReceiver {
public:
    // --- discovery ---

    // Scans every local /24 network (from methods::getIP()) for senders; `done` gets them by
    // host number first and network second. The returned scan may be deleted to abort it.
    static SenderDiscovery* scan(std::function<void(QList<SenderModel>)> done,
                                 QObject* parent = nullptr);
    // The network prefix of each address ("192.168.1.7" gives "192.168.1"), same order,
    // duplicates kept.
    static QStringList getNetAddress(const QStringList& addresses);
    // One probe of `address` on the service port, bounded by 2500 ms.
    static void _connect(const QString& address, std::function<void(std::optional<ProbeHit>)> done);
    // Asks `host` for its server information (bounded by 3 s). Nothing when the host is no
    // sender: no answer, not a valid object, a wrongly typed field, or information that does
    // not describe the host that answered (another address, no usable port, an impossible
    // file count). Deleting the returned request aborts it without calling `done`.
    static PeerRequest* isSkarvelServer(const QString& host, const QString& port,
                                        std::function<void(std::optional<SenderModel>)> done,
                                        QObject* parent = nullptr);

    // The most files a sender may announce; more would only make us allocate per-file state.
    static constexpr qint64 kMaxFilesCount = 100000;
};

} // namespace dravnel
