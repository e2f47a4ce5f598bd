/*
 * Gives the receiver's operations static, known names, and each is a one-line pass-through. Most
 * go to the ReceiverService looked up afresh on every call, while the discovery helpers go
 * straight to the probe functions. Nothing is stored here, so each call acts on whichever service
 * is current at that moment.
 */
#include "services/receive/skarvel_receiver.h"

#include "services/receive/sender_discovery.h"
#include "services/transfer_services.h"

namespace dravnel {

ReceiverService& SkarvelReceiver::service() {
    // Looked up on every call, not cached, so each call reaches the receiver that TransferServices
    // holds at that time.
    return TransferServices::current().receiver();
}

SenderDiscovery* SkarvelReceiver::scan(std::function<void(QList<SenderModel>)> done,
                                       QObject* parent) {
    return service().scan(std::move(done), parent);
}

QStringList SkarvelReceiver::getNetAddress(const QStringList& addresses) {
    return networkPrefixes(addresses);
}

void SkarvelReceiver::_connect(const QString& address,
                               std::function<void(std::optional<ProbeHit>)> done) {
    // The service supplies the port and the time-out of the probe.
    service().probe(address, std::move(done));
}

PeerRequest* SkarvelReceiver::isSkarvelServer(const QString& host, const QString& port,
                                              std::function<void(std::optional<SenderModel>)> done,
                                              QObject* parent) {
    // Uses the same 3000 ms bound as a scan's information request, over the service's network.
    // Done learns only whether a sender was found, not why one was not.
    return requestServerInformation(service().network(), host, port,
                                    SenderDiscovery::kInformationTimeoutMs, std::move(done),
                                    parent);
}

QObject* SkarvelReceiver::isRequestAccepted(const SenderModel& sender,
                                            std::function<void(Result<AccessAnswer>)> done) {
    return service().isRequestAccepted(sender, std::move(done));
}

void SkarvelReceiver::receive(const SenderModel& sender, qint64 code, ShareType type,
                              TransferDone done) {
    service().receive(sender, code, type, std::move(done));
}

void SkarvelReceiver::receiveFiles(const SenderModel& sender, qint64 code, TransferDone done) {
    service().receiveFiles(sender, code, std::move(done));
}

void SkarvelReceiver::receiveText(const SenderModel& sender, qint64 code, TransferDone done) {
    service().receiveText(sender, code, std::move(done));
}

void SkarvelReceiver::getFile(const QString& name, int index, const SenderModel& sender,
                              std::function<void(bool)> done) {
    service().getFile(name, index, sender, std::move(done));
}

void SkarvelReceiver::sendBackReceiverRealtimeData(const SenderModel& sender, int fileIndex,
                                                   bool isCompleted) {
    service().sendBackReceiverRealtimeData(sender, fileIndex, isCompleted);
}

// These getters read the service's figures directly; nothing is cached in this class.
std::optional<int> SkarvelReceiver::id() {
    return service().id();
}

qint64 SkarvelReceiver::totalTime() {
    return service().totalTime();
}

std::optional<qint64> SkarvelReceiver::secretCode() {
    return service().secretCode();
}

int SkarvelReceiver::pendingReports() {
    return service().pendingReports();
}

} // namespace dravnel
