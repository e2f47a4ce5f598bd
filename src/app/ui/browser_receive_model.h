#pragma once

#include "ui/browser_uploads_model.h"

#include <QObject>
#include <QString>

namespace dravnel {

class EngineThread;

// "Receive from a browser" as the Receive page shows it: starts the upload page, tells its
// address (shown as a QR code), lists what arrives, and stops. The page stops when this model
// goes (its view closed), so no upload page runs unseen.
class BrowserReceiveModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    // "http://<address>:4040/", empty while stopped.
    Q_PROPERTY(QString pageAddress READ pageAddress NOTIFY runningChanged)
    // Why the page could not start; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY runningChanged)
    Q_PROPERTY(dravnel::BrowserUploadsModel* uploads READ uploads CONSTANT)
    // Where the files that arrive are saved.
    Q_PROPERTY(QString saveFolder READ saveFolder CONSTANT)
public:
    // The running program's upload page, served on the engine's thread.
    explicit BrowserReceiveModel(QObject* parent = nullptr);
    explicit BrowserReceiveModel(EngineThread& engine, QObject* parent = nullptr);
    ~BrowserReceiveModel() override;

    bool running() const { return m_running; }
    QString pageAddress() const { return m_pageAddress; }
    QString error() const { return m_error; }
    BrowserUploadsModel* uploads() { return &m_uploads; }
    QString saveFolder() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // Shows the save folder; "Unable to open the folder" when it cannot.
    Q_INVOKABLE bool openFolder();

Q_SIGNALS:
    void runningChanged();

private:
    void setState(bool running, const QString& pageAddress, const QString& error);

    EngineThread& m_engine;
    BrowserUploadsModel m_uploads;
    bool m_running = false;
    QString m_pageAddress;
    QString m_error;
};

} // namespace dravnel
