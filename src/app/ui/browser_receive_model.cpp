#include "ui/browser_receive_model.h"

#include "app_services.h"
#include "services/receive/browser_upload_service.h"

namespace dravnel {

BrowserReceiveModel::BrowserReceiveModel(QObject* parent)
    : BrowserReceiveModel(AppServices::current().browserUploads, parent) {}

BrowserReceiveModel::BrowserReceiveModel(BrowserUploadService& service, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_uploads(service) {
    connect(&service, &BrowserUploadService::runningChanged, this,
            &BrowserReceiveModel::runningChanged);
}

BrowserReceiveModel::~BrowserReceiveModel() {
    m_service.stop();
}

bool BrowserReceiveModel::running() const {
    return m_service.isRunning();
}

QString BrowserReceiveModel::pageAddress() const {
    return m_service.pageAddress();
}

void BrowserReceiveModel::start() {
    const Result<> started = m_service.start();
    m_error = started ? QString() : started.error();
    Q_EMIT runningChanged();
}

void BrowserReceiveModel::stop() {
    m_service.stop();
}

} // namespace dravnel
