#include "ui/receiver_actions.h"

#include "services/files/file_methods.h"
#include "services/receive/receiver_service.h"
#include "services/receive/sender_discovery.h"

namespace dravnel {

QObject* ServiceReceiverActions::scan(std::function<void(QList<SenderModel>)> done,
                                      QObject* parent) {
    return m_receiver.scan(std::move(done), parent);
}

QObject* ServiceReceiverActions::isRequestAccepted(const SenderModel& sender,
                                                   std::function<void(AccessResult)> done) {
    return m_receiver.isRequestAccepted(sender, std::move(done));
}

void ServiceReceiverActions::receive(const SenderModel& sender, qint64 code, ShareType type) {
    m_receiver.receive(sender, code, type);
}

void ServiceReceiverActions::getFile(const QString& name, int index, const SenderModel& sender) {
    m_receiver.getFile(name, index, sender);
}

QObject* ReceiverActions::connectTo(const QString&, std::function<void(Result<SenderModel>)> done) {
    done(Error{QStringLiteral("Connecting by address is not available here")});
    return nullptr;
}

QObject* ServiceReceiverActions::connectTo(const QString& typed,
                                           std::function<void(Result<SenderModel>)> done) {
    return m_receiver.connectTo(typed, std::move(done));
}

QStringList ServiceReceiverActions::scanDiagnostics() const {
    return m_receiver.lastScanDiagnostics();
}

void ServiceReceiverActions::getFileNames(const SenderModel& sender,
                                          std::function<void(std::optional<QStringList>)> done) {
    FileMethods::getFileNames(sender, std::move(done));
}

} // namespace dravnel
