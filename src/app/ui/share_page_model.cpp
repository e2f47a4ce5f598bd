#include "ui/share_page_model.h"

#include "app_services.h"
#include "services/send/sender_service.h"

namespace dravnel {

SharePageModel::Details SharePageModel::Details::of(const SenderService& sender) {
    const SenderModel info = sender.getServerInfo();
    return Details{sender.skarvelURL(),       info.ip.value_or(QString()),    info.os, info.version,
                   sender.hasMultipleFiles(), sender.serverAddresses().mid(1)};
}

SharePageModel::SharePageModel(QObject* parent)
    : SharePageModel(
          AppServices::current().sharing.shareDetails(),
          [] {
              // The receivers go with the share (the window forgets its copy).
              AppServices::current().engine.post([](TransferEngine& engine) {
                  engine.sender().closeServer();
                  engine.receivers.clear();
              });
          },
          parent) {}

SharePageModel::SharePageModel(const Details& details, std::function<void()> closeServer,
                               QObject* parent)
    : QObject(parent)
    , m_details(details)
    , m_closeServer(std::move(closeServer)) {}

QString SharePageModel::otherAddressesText() const {
    if (m_details.otherAddresses.isEmpty())
        return {};
    return QStringLiteral("Also reachable at ") +
           m_details.otherAddresses.join(QStringLiteral(", "));
}

void SharePageModel::closeServer() {
    if (m_closeServer)
        m_closeServer();
}

} // namespace dravnel
