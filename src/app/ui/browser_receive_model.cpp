/*
 * Drives the browser upload service, which lives on the engine thread. start() posts a start
 * there, and the outcome (running, page address, error) comes back through the callback made by
 * toWindow into setState(). stop() clears the state at once and posts a stop; the destructor posts
 * a stop as well.
 */
#include "ui/browser_receive_model.h"

#include "app_services.h"
#include "engine/engine_thread.h"
#include "methods/open_file.h"
#include "services/files/file_methods.h"
#include "services/receive/browser_upload_service.h"
#include "ui/snack_bar_queue.h"

namespace dravnel {

BrowserReceiveModel::BrowserReceiveModel(QObject* parent)
    : BrowserReceiveModel(AppServices::current().engine, parent) {}

BrowserReceiveModel::BrowserReceiveModel(EngineThread& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_uploads(engine.engine().browserUploads) {}

BrowserReceiveModel::~BrowserReceiveModel() {
    // Posted, not called, since the service belongs to the engine thread; the upload service stops
    // with the page.
    m_engine.post([](TransferEngine& engine) { engine.browserUploads.stop(); });
}

void BrowserReceiveModel::setState(bool running, const QString& pageAddress, const QString& error) {
    m_running = running;
    m_pageAddress = pageAddress;
    m_error = error;
    // One signal covers all three values.
    Q_EMIT runningChanged();
}

void BrowserReceiveModel::start() {
    // The engine-side task gets only this wrapped callback, made by toWindow with this object, and
    // hands it the outcome.
    const auto started = m_engine.toWindow<bool, QString, QString>(
        this, [this](bool running, const QString& address, const QString& error) {
            setState(running, address, error);
        });
    m_engine.post([started](TransferEngine& engine) {
        const Result<> result = engine.browserUploads.start();
        // The error text is filled only when starting failed.
        started(result.ok(), engine.browserUploads.pageAddress(),
                result ? QString() : result.error());
    });
}

QString BrowserReceiveModel::saveFolder() const {
    return FileMethods::getSaveDirectory().value_or(QString());
}

bool BrowserReceiveModel::openFolder() {
    if (methods::openLocalFile(saveFolder()))
        return true;
    // A folder that cannot be opened is reported through the snack bar.
    AppServices::current().snackBar.showPlainSnackBar(tr("Unable to open the folder"));
    return false;
}

void BrowserReceiveModel::stop() {
    // The shown state is cleared at once, before the engine has stopped the service.
    setState(false, {}, {});
    m_engine.post([](TransferEngine& engine) { engine.browserUploads.stop(); });
}

} // namespace dravnel
