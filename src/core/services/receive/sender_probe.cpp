/*
 * Carries out the per-host steps of sender discovery: a bare TCP probe, then an HTTP GET of
 * /dravnel-server whose answer is sorted into a HostVerdict. An answer passes three gates in
 * order: a transport answer, a decodable JSON object, and a SenderModel whose address, port and
 * file count fit the host that was asked. The first gate that fails picks the verdict.
 * requestServerInformation wraps the same request for callers that only want a sender or nothing.
 */
#include "services/receive/sender_probe.h"

#include "common/logging.h"
#include "services/http/peer_request.h"
#include "services/receive/tcp_probe.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <memory>
#include <nlohmann/json.hpp>

namespace dravnel {

namespace {

// A real server information with the largest avatar stays far below this.
constexpr qint64 kMaxInformationBytes = 8 * 1024 * 1024;

// Information that parses but cannot describe the host that answered the probe.
QString implausibility(const SenderModel& sender, const QString& host) {
    // Everything later goes to the reported address; it must be the one that answered, or any
    // host on the network could send receivers (with the user's name and picture) elsewhere.
    if (!sender.ip)
        return QStringLiteral("no address");
    // Comparing QHostAddress values rather than strings lets differently written forms of one
    // address match. Reported text that does not parse gives a null address and is refused.
    const QHostAddress reported(*sender.ip);
    if (reported.isNull() || reported != QHostAddress(host))
        return QStringLiteral("it names another address (%1)").arg(*sender.ip);
    // A missing port counts as unusable, as do 0 and 70000.
    if (!sender.port || *sender.port < 1 || *sender.port > 65535)
        return QStringLiteral("no usable port");
    // A missing file count is accepted; only a count given outside 0..kMaxFilesCount is refused.
    if (sender.filesCount && (*sender.filesCount < 0 || *sender.filesCount > kMaxFilesCount))
        return QStringLiteral("an impossible file count");
    return {};
}

} // namespace

QStringList networkPrefixes(const QStringList& addresses) {
    QStringList prefixes;
    prefixes.reserve(addresses.size());
    for (const QString& address : addresses) {
        QStringList pieces = address.split(QLatin1Char('.'));
        pieces.removeLast();
        prefixes.append(pieces.join(QLatin1Char('.')));
    }
    return prefixes;
}

void probeHost(const QString& address, quint16 port, int timeoutMs,
               std::function<void(std::optional<ProbeHit>)> done, QObject* owner) {
    auto* probe = new TcpProbe(address, port, timeoutMs, owner);
    // The probe is the context object, so deleting the owner deletes the probe and cuts this
    // connection, and done is never called.
    QObject::connect(probe, &TcpProbe::finished, probe,
                     [probe, address, port, done = std::move(done)](bool connected) {
                         // deleteLater because the probe is still emitting finished when this
                         // runs.
                         probe->deleteLater();
                         if (!done)
                             return;
                         if (connected)
                             done(ProbeHit{address, port});
                         else
                             done(std::nullopt);
                     });
    probe->start();
}

QString verdictText(HostVerdict verdict, int timeoutMs) {
    switch (verdict) {
    case HostVerdict::Sender:
        return QStringLiteral("a Dravnel sender");
    case HostVerdict::NotASender:
        return QStringLiteral("not a Dravnel sender");
    case HostVerdict::InvalidAnswer:
        return QStringLiteral("an invalid answer");
    case HostVerdict::NoAnswer:
        // Three significant digits in 'g' form, so 2500 gives "2.5" and 3000 gives "3".
        return QStringLiteral("no answer within %1 s").arg(timeoutMs / 1000.0, 0, 'g', 3);
    }
    // Reached only for a value outside the enum's named cases.
    return {};
}

PeerRequest* askServerInformation(PeerNetwork& network, const QString& host, quint16 port,
                                  int timeoutMs, std::function<void(InformationOutcome)> done,
                                  QObject* parent) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    // A port of 0 leaves the URL without a port. requestServerInformation passes 0 when the port
    // text cannot be read.
    url.setPort(port > 0 ? int(port) : -1);
    url.setPath(QStringLiteral("/dravnel-server"));

    PeerRequestLimits limits;
    limits.totalTimeoutMs = timeoutMs;
    // Caps how much of a body is accepted from any host that answers.
    limits.maxBodyBytes = kMaxInformationBytes;
    return PeerRequest::get(
        network, url, {}, limits,
        [host, done = std::move(done)](PeerAnswer answer) {
            InformationOutcome outcome;
            if (!answer) {
                // A time-out is told apart from other failures only by the error text starting
                // with kNoAnswerWithin. Every other transport failure counts as NotASender.
                outcome.verdict = answer.error().startsWith(QLatin1String(kNoAnswerWithin))
                                      ? HostVerdict::NoAnswer
                                      : HostVerdict::NotASender;
                outcome.detail = answer.error();
                done(std::move(outcome));
                return;
            }
            const Result<nlohmann::ordered_json> object = decodePeerObject(*answer);
            if (!object) {
                outcome.verdict = HostVerdict::NotASender;
                outcome.detail = object.error();
                done(std::move(outcome));
                return;
            }
            Result<SenderModel> read = SenderModel::fromJson(*object);
            // A field that fails to read and a readable but implausible model both end as
            // InvalidAnswer. An empty reason means the model passed.
            QString why = read ? implausibility(*read, host) : read.error();
            if (!why.isEmpty()) {
                qCDebug(lcReceive).noquote()
                    << QStringLiteral("%1 is no sender: %2").arg(host, why);
                outcome.verdict = HostVerdict::InvalidAnswer;
                outcome.detail = why;
                done(std::move(outcome));
                return;
            }
            outcome.verdict = HostVerdict::Sender;
            outcome.sender = std::move(*read);
            done(std::move(outcome));
        },
        parent);
}

PeerRequest* requestServerInformation(PeerNetwork& network, const QString& host,
                                      const QString& port, int timeoutMs,
                                      std::function<void(std::optional<SenderModel>)> done,
                                      QObject* parent) {
    bool portOk = false;
    const uint portNumber = port.toUInt(&portOk);
    // Port text that is not a number, or is above 65535, becomes 0. For example, "abc" and "70000"
    // both give 0. Only the sender reaches done; the verdict and detail are dropped.
    return askServerInformation(
        network, host, portOk && portNumber <= 65535 ? quint16(portNumber) : 0, timeoutMs,
        [done = std::move(done)](InformationOutcome outcome) { done(std::move(outcome.sender)); },
        parent);
}

} // namespace dravnel
