#pragma once

#include "models/sender_model.h"
#include "models/share_error_model.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

namespace dravnel {

class ReceiverDataController;
struct ReceiverReport;
struct ServiceHooks;

namespace http {
class HttpServer;
}
namespace sender_routes {
struct ProgressReport;
}

// Starts and stops a share. There is one share at a time; every new share overwrites the state
// of the one before. Owned by TransferServices; it lives on the thread that built it (the
// engine's) and is used only there.
class SenderService : public QObject {
    Q_OBJECT
public:
    // `hooks` (approval prompt, file picker, addresses) are read when needed, so a
    // test may change them between shares. Progress reports go to `receivers` when given.
    SenderService(const ServiceHooks& hooks, ReceiverDataController* receivers,
                  QObject* parent = nullptr);
    ~SenderService() override;

    // --- operations ---

    // Gathers what to share and starts the server; answers the outcome (shareStarted or
    // shareFailed tell it too). What the window or terminal shows of it is theirs to decide.
    void share(const QStringList& appList, bool isRawText,
               std::function<void(const ShareError& outcome)> done);
    // Takes `appList` as the file list, or asks the file picker when it is empty; answers
    // whether there is anything to share.
    void getFilesPath(const QStringList& appList, std::function<void(bool)> done);
    // Takes the address to serve on: the one chosen (for this run, or stored in Settings) when
    // the computer still has it, else the first candidate; the other candidates are served on
    // too. Keeps the previous addresses when there is none.
    void assignIP();
    // Stops the server from listening; answers under way run to their end. A notice says
    // "Server not started yet" when no share was ever started.
    void closeServer();
    // This sender as the Share page shows it: the machine's host name, not the user name.
    // Meaningful only while a share runs.
    SenderModel getServerInfo() const;
    // The Share page's wording: more than one file is shared.
    bool hasMultipleFiles() const { return m_fileList.size() > 1; }

    // --- state of the current (or last) share ---
    QString serverAddress() const { return m_serverAddress; }
    // Every address the share serves on, the one shown first (bound ones while serving).
    QStringList serverAddresses() const { return m_serverAddresses; }
    QStringList fileList() const { return m_fileList; }
    // Per file of fileList, its path inside the folder it was chosen in; empty when the files
    // were chosen one by one.
    QStringList relativePaths() const { return m_relativePaths; }
    qint64 randomSecretCode() const { return m_randomSecretCode; }
    QByteArray avatar() const { return m_avatar; }
    QString skarvelURL() const { return m_skarvelURL; }
    QString sharedText() const { return m_sharedText; }
    // The home screen sets the text before it starts a text share.
    void setSharedText(const QString& text) { m_sharedText = text; }
    bool isServing() const;
    // The connections `address` holds open to the current server; 0 when none runs.
    int connectionCount(const QString& address) const;
    // The port actually bound (4040 in the program).
    quint16 serverPort() const { return m_boundPort; }

Q_SIGNALS:
    void shareStarted();
    // A share could not start: why, in words for the user (no file chosen, no address...).
    void shareFailed(const QString& message);
    // The server stopped listening (downloads under way still finish).
    void shareStopped();
    // Something the sending user should know that does not stop the share (a chosen address
    // that is gone, an address that could not be bound).
    void notice(const QString& message);
    // A receiver's progress report, as stored in ReceiverDataController; `filesReceived` for
    // a completion: the files served in full to that receiver (-1 when not judged).
    void reportReceived(const QString& receiverId, const dravnel::ReceiverReport& report,
                        int filesReceived);
    // The files of a share that starts could not be recorded in the sent history.
    void historyWriteFailed(const QString& reason);

private:
    // Binds the server and fixes what it answers with.
    ShareError startServer(const QStringList& fileList, bool isApk, bool isRawText);
    void takeReport(const sender_routes::ProgressReport& progress);

    const ServiceHooks& m_hooks;
    QPointer<ReceiverDataController> m_receivers;
    QString m_serverAddress;
    QStringList m_serverAddresses;
    QPointer<http::HttpServer> m_server;
    bool m_everStarted = false;
    QStringList m_fileList;
    QStringList m_relativePaths; // per file of m_fileList
    qint64 m_randomSecretCode = 0;
    QByteArray m_avatar;
    QString m_skarvelURL;
    QString m_sharedText;
    QString m_boundAddress;
    quint16 m_boundPort = 0;
};

} // namespace dravnel
