#include "ui/browser_receive_model.h"

#include "app_services.h"
#include "engine/engine_thread.h"
#include "services/receive/browser_upload_service.h"

namespace dravnel {

BrowserReceiveModel::BrowserReceiveModel(QObject* parent)
    : BrowserReceiveModel(AppServices::current().engine, parent) {}

BrowserReceiveModel::BrowserReceiveModel(EngineThread& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_uploads(engine.engine().browserUploads) {}

BrowserReceiveModel::~BrowserReceiveModel() {
    m_engine.post([](TransferEngine& engine) { engine.browserUploads.stop(); });
}

void BrowserReceiveModel::setState(bool running, const QString& pageAddress, const QString& error) {
    m_running = running;
    m_pageAddress = pageAddress;
    m_error = error;
    Q_EMIT runningChanged();
}

void BrowserReceiveModel::start() {
    const auto started = m_engine.toWindow<bool, QString, QString>(
        this, [this](bool running, const QString& address, const QString& error) {
            setState(running, address, error);
        });
    m_engine.post([started](TransferEngine& engine) {
        const Result<> result = engine.browserUploads.start();
        started(result.ok(), engine.browserUploads.pageAddress(),
                result ? QString() : result.error());
    });
}

void BrowserReceiveModel::stop() {
    setState(false, {}, {});
    m_engine.post([](TransferEngine& engine) { engine.browserUploads.stop(); });
}

} // namespace dravnel
