#pragma once

#include "models/sender_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace dravnel {

class PeerNetwork;
class PeerRequest;

// What a scan asks of one host: does it accept a connection on the service port, and is it a
// sender. Used by SenderDiscovery for every host of a scan, and by SenderFinder.

// A host that accepted a probe on the service port.
struct ProbeHit {
    QString host;
    quint16 port = 0;
};

// The most files a sender may announce; more would only make us allocate per-file state.
inline constexpr qint64 kMaxFilesCount = 100000;

// The network prefix of each address ("192.168.1.7" gives "192.168.1"), same order, duplicates
// kept.
QStringList networkPrefixes(const QStringList& addresses);

// One probe of `address` on `port`, bounded by `timeoutMs`. The probe belongs to `owner`:
// deleting that drops it without calling `done`.
void probeHost(const QString& address, quint16 port, int timeoutMs,
               std::function<void(std::optional<ProbeHit>)> done, QObject* owner);

// Why a host that accepted the probe was not listed, or that it was.
enum class HostVerdict {
    Sender,        // valid server information
    NotASender,    // no HTTP, an error status, or an answer that is no JSON object
    InvalidAnswer, // a JSON object that is no valid server information of that host
    NoAnswer,      // nothing within the time-out
};

struct InformationOutcome {
    HostVerdict verdict = HostVerdict::NoAnswer;
    std::optional<SenderModel> sender; // set for HostVerdict::Sender
    QString detail;                    // the reason in words, for the other verdicts
};

// The verdict in words, as diagnostics print it: "not a Dravnel sender", ...
QString verdictText(HostVerdict verdict, int timeoutMs);

// Asks `host` for its server information (bounded by `timeoutMs`) and says what it is.
// Deleting the returned request aborts it without calling `done`.
PeerRequest* askServerInformation(PeerNetwork& network, const QString& host, quint16 port,
                                  int timeoutMs, std::function<void(InformationOutcome)> done,
                                  QObject* parent = nullptr);

// Asks `host` for its server information (bounded by `timeoutMs`). Nothing when the host is no
// sender: no answer, not a valid object, a wrongly typed field, or information that does not
// describe the host that answered (another address, no usable port, an impossible file count).
// Deleting the returned request aborts it without calling `done`.
PeerRequest* requestServerInformation(PeerNetwork& network, const QString& host,
                                      const QString& port, int timeoutMs,
                                      std::function<void(std::optional<SenderModel>)> done,
                                      QObject* parent = nullptr);

} // namespace dravnel
