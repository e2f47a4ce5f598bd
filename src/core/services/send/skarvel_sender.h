#pragma once

#include "models/sender_model.h"
#include "services/send/approval_prompt.h"
#include "services/send/sender_navigation.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace dravnel {

// Tells the views what the sender does; one instance, SkarvelSender::notifier().
class SenderNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void shareStarted();
    // The server stopped listening (downloads under way still finish).
    void shareStopped();
    // A receiver's progress report, as stored in ReceiverDataController.
    void reportReceived(const QString& receiverId, const QVariantMap& report);
};

// Starts and stops a share. There is one share at a time; its state is process-wide and every new
// share overwrites it. All of it runs on the thread of the event loop.
class SkarvelSender {
public:
    // --- what the sender needs from the person using it (set by the program, CLI or tests) ---
    static void setApprovalPrompt(ApprovalPrompt* prompt);
    static void setNavigation(SenderNavigation* navigation);
    static SenderNotifier& notifier();

    // --- operations ---

    // Closes the topmost route, starts the share and then opens the Share page, or shows the
    // reason it could not start in a snack bar. `done` runs when that has happened.
    static void handleSharing(const QStringList& appList = {}, bool isRawText = false,
                              std::function<void()> done = {});
    // Gathers what to share and starts the server; answers the outcome map ("hasErr", "type",
    // "errMsg"; see ShareError).
    static void share(const QStringList& appList, bool isRawText,
                      std::function<void(const QVariantMap& outcome)> done);
    // Takes `appList` as the file list, or asks the file picker when it is empty; answers
    // whether there is anything to share.
    static void getFilesPath(const QStringList& appList, std::function<void(bool)> done);
    // Takes the first local address as the one to serve on; keeps the previous one when there
    // is none.
    static void assignIP();
    // Stops the server from listening; answers under way run to their end. Shows "Server not
    // started yet" when no share was ever started.
    static void closeServer();
    // This sender as the Share page shows it: the machine's host name, not the user name.
    // Meaningful only while a share runs.
    static SenderModel getServerInfo();

    // The Share page's wording: more than one file is shared.
    bool hasMultipleFiles() const;

    // --- state of the current (or last) share ---
    static QString serverAddress();
    static QStringList fileList();
    static qint64 randomSecretCode();
    static QByteArray avatar();
    static QString skarvelURL();
    static QString sharedText();
    // The home screen sets the text before it starts a text share.
    static void setSharedText(const QString& text);
    static bool isServing();
    // The port actually bound (4040 in the program).
    static quint16 serverPort();

    // Stops and forgets everything, as at program start; for tests.
    static void resetForTesting();

private:
    // Binds the server and fixes what it answers with; the outcome map.
    static QVariantMap startServer(const QStringList& fileList, bool isApk, bool isRawText);
};

} // namespace dravnel
