#include "ui/share_page_model.h"

#include "services/send/skarvel_sender.h"

namespace dravnel {

SharePageModel::SharePageModel(QObject* parent)
    : QObject(parent) {
    const SenderModel info = SkarvelSender::getServerInfo();
    m_skarvelURL = SkarvelSender::skarvelURL();
    m_ip = info.ip.value_or(QString());
    m_os = info.osText();
    m_version = info.versionText();
    m_hasMultipleFiles = SkarvelSender().hasMultipleFiles();
}

void SharePageModel::closeServer() {
    SkarvelSender::closeServer();
}

} // namespace dravnel
