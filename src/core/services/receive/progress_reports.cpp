#include "services/receive/progress_reports.h"

#include "services/receive/access_requester.h"
#include "services/receive/receiver_identity.h"
#include "services/service_hooks.h"

namespace dravnel {

namespace {

constexpr int kReportTimeoutMs = 30000;
constexpr qint64 kMaxAnswerBytes = 64 * 1024;

} // namespace

ProgressReports::ProgressReports(const ServiceHooks& hooks, PeerNetwork& network,
                                 const AccessRequester& access, QObject* parent)
    : QObject(parent)
    , m_hooks(hooks)
    , m_network(network)
    , m_access(access) {}

void ProgressReports::sendBackReceiverRealtimeData(const SenderModel& sender, int fileIndex,
                                                   bool isCompleted) {
    const Result<QUrl> url =
        senderUrl(sender, QStringLiteral("/receiver-data"), m_hooks.servicePort());
    if (!url)
        return;
    // Who we are is looked up once per transfer, not for each of its files.
    if (m_identity.isEmpty()) {
        m_identity = {
            {"os", receiver_identity::systemName()},
            {"hostName", receiver_identity::userName()},
        };
    }
    const PeerRequest::Headers headers = {
        {"receiverID", QByteArray::number(m_access.id().value_or(0))},
        m_identity.at(0),
        m_identity.at(1),
        {"currentFile", QByteArray::number(fileIndex + 1)},
        {"isCompleted", isCompleted ? QByteArray("true") : QByteArray("false")},
    };
    Report report{*url, headers, isCompleted};
    if (!m_onItsWay) {
        post(std::move(report));
        return;
    }
    // Each report travels on a connection of its own choosing: sent side by side, a later one
    // could overtake an earlier one (the completion the last file's report).
    if (!isCompleted && !m_waiting.isEmpty() && !m_waiting.last().completion)
        m_waiting.last() = std::move(report);
    else
        m_waiting.append(std::move(report));
}

void ProgressReports::post(Report report) {
    PeerRequestLimits limits;
    limits.totalTimeoutMs = kReportTimeoutMs;
    limits.maxBodyBytes = kMaxAnswerBytes;
    m_onItsWay = true;
    PeerRequest::postHeaders(
        m_network, report.url, report.headers, limits,
        [this](PeerAnswer) {
            m_onItsWay = false;
            if (!m_waiting.isEmpty()) {
                post(m_waiting.takeFirst());
                return;
            }
            Q_EMIT settled();
        },
        this);
}

} // namespace dravnel
