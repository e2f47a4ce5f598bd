#include "ui/share_page_model.h"

#include "app_services.h"
#include "services/send/sender_service.h"

namespace dravnel {

SharePageModel::SharePageModel(QObject* parent)
    : SharePageModel(AppServices::current().transfers.sender(), parent) {}

SharePageModel::SharePageModel(SenderService& sender, QObject* parent)
    : QObject(parent)
    , m_sender(sender) {
    const SenderModel info = sender.getServerInfo();
    m_skarvelURL = sender.skarvelURL();
    m_ip = info.ip.value_or(QString());
    m_os = info.os;
    m_version = info.version;
    m_hasMultipleFiles = sender.hasMultipleFiles();
    const QStringList others = sender.serverAddresses().mid(1);
    if (!others.isEmpty())
        m_otherAddressesText =
            QStringLiteral("Also reachable at ") + others.join(QStringLiteral(", "));
}

void SharePageModel::closeServer() {
    m_sender.closeServer();
}

} // namespace dravnel
