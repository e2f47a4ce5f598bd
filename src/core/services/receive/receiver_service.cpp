/*
 * Wires the receiving parts together and forwards their signals as the service's own. receive()
 * sends a transfer to the text receiver or the file receiver, depending on the share type.
 */
#include "services/receive/receiver_service.h"

namespace dravnel {

// Members are built in declaration order, so m_access exists before m_reports keeps a reference to
// it, and m_reports exists before m_files does.
ReceiverService::ReceiverService(const ServiceHooks& hooks, PeerNetwork& network,
                                 PercentageController* progress, RawTextController* rawText,
                                 QObject* parent)
    : QObject(parent)
    , m_finder(hooks, network, this)
    , m_access(network, this)
    , m_reports(hooks, network, m_access, this)
    , m_files(hooks, network, progress, m_reports, this)
    , m_text(hooks, network, rawText, this) {
    connect(&m_files, &FileReceiver::fileFinished, this, &ReceiverService::fileFinished);
    connect(&m_files, &FileReceiver::finished, this, &ReceiverService::transferFinished);
    connect(&m_files, &FileReceiver::historyWriteFailed, this,
            &ReceiverService::historyWriteFailed);
    connect(&m_text, &TextReceiver::finished, this, &ReceiverService::transferFinished);
    connect(&m_reports, &ProgressReports::settled, this, &ReceiverService::reportsSettled);
}

// The parts end after this object has begun to end: nothing they say while ending reaches its
// listeners any more.
ReceiverService::~ReceiverService() {
    // Each part drops every connection it has to this service, so signals the parts emit while the
    // members are destroyed reach no slot of a half-destroyed object. m_finder has no connections
    // here.
    for (QObject* part : std::initializer_list<QObject*>{&m_files, &m_text, &m_reports})
        part->disconnect(this);
}

void ReceiverService::receive(const SenderModel& sender, qint64 code, ShareType type,
                              TransferDone done) {
    if (type == ShareType::RawText)
        m_text.receiveText(sender, code, std::move(done));
    else
        m_files.receiveFiles(sender, code, std::move(done));
}

} // namespace dravnel
