#include "services/receive/sender_probe.h"

#include "services/http/peer_request.h"
#include "services/receive/tcp_probe.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHostAddress>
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
    const QHostAddress reported(*sender.ip);
    if (reported.isNull() || reported != QHostAddress(host))
        return QStringLiteral("it names another address (%1)").arg(*sender.ip);
    if (!sender.port || *sender.port < 1 || *sender.port > 65535)
        return QStringLiteral("no usable port");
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
               std::function<void(std::optional<ProbeHit>)> done) {
    auto* probe = new TcpProbe(address, port, timeoutMs, QCoreApplication::instance());
    QObject::connect(probe, &TcpProbe::finished, probe,
                     [probe, address, port, done = std::move(done)](bool connected) {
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

PeerRequest* requestServerInformation(const QString& host, const QString& port, int timeoutMs,
                                      std::function<void(std::optional<SenderModel>)> done,
                                      QObject* parent) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    bool portOk = false;
    const uint portNumber = port.toUInt(&portOk);
    url.setPort(portOk && portNumber <= 65535 ? int(portNumber) : -1);
    url.setPath(QStringLiteral("/dravnel-server"));

    PeerRequestLimits limits;
    limits.totalTimeoutMs = timeoutMs;
    limits.maxBodyBytes = kMaxInformationBytes;
    return PeerRequest::get(
        url, {}, limits,
        [host, done = std::move(done)](PeerAnswer answer) {
            if (!answer) {
                done(std::nullopt);
                return;
            }
            const Result<SenderModel> sender = [&]() -> Result<SenderModel> {
                const Result<nlohmann::ordered_json> object = decodePeerObject(*answer);
                if (!object)
                    return Error{object.error()};
                Result<SenderModel> read = SenderModel::fromJson(*object);
                if (read) {
                    if (const QString why = implausibility(*read, host); !why.isEmpty())
                        return Error{why};
                }
                return read;
            }();
            if (!sender) {
                qDebug().noquote()
                    << QStringLiteral("%1 is no sender: %2").arg(host, sender.error());
                done(std::nullopt);
                return;
            }
            done(*sender);
        },
        parent);
}

} // namespace dravnel
