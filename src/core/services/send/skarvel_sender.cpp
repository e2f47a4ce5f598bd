/*
 * Passes each static SkarvelSender call straight on to the SenderService held by
 * TransferServices::current(), looked up afresh on every call, so callers keep no reference to the
 * service. Each call therefore needs a current TransferServices and must come from the thread that
 * SenderService lives on.
 */
#include "services/send/skarvel_sender.h"

#include "services/send/sender_service.h"
#include "services/transfer_services.h"

namespace dravnel {

// A reference, so setSharedText through it changes the live service's state.
SenderService& SkarvelSender::service() {
    return TransferServices::current().sender();
}

void SkarvelSender::share(const QStringList& appList, bool isRawText,
                          std::function<void(const ShareError&)> done) {
    // The callback is moved on untouched; it runs whenever the service answers, not before this
    // returns unless the service does so.
    service().share(appList, isRawText, std::move(done));
}

void SkarvelSender::getFilesPath(const QStringList& appList, std::function<void(bool)> done) {
    service().getFilesPath(appList, std::move(done));
}

void SkarvelSender::assignIP() {
    service().assignIP();
}

void SkarvelSender::closeServer() {
    service().closeServer();
}

SenderModel SkarvelSender::getServerInfo() {
    return service().getServerInfo();
}

bool SkarvelSender::hasMultipleFiles() {
    return service().hasMultipleFiles();
}

QString SkarvelSender::serverAddress() {
    return service().serverAddress();
}

QStringList SkarvelSender::fileList() {
    return service().fileList();
}

qint64 SkarvelSender::randomSecretCode() {
    return service().randomSecretCode();
}

QByteArray SkarvelSender::avatar() {
    return service().avatar();
}

QString SkarvelSender::skarvelURL() {
    return service().skarvelURL();
}

QString SkarvelSender::sharedText() {
    return service().sharedText();
}

void SkarvelSender::setSharedText(const QString& text) {
    service().setSharedText(text);
}

bool SkarvelSender::isServing() {
    return service().isServing();
}

quint16 SkarvelSender::serverPort() {
    return service().serverPort();
}

} // namespace dravnel
