#pragma once

#include "ui/receiver_actions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <deque>
#include <memory>
#include <optional>

namespace dravnel::test {

// The receiving side as the tests script it: scans find the senders set, access requests wait
// for the test's answer, file names come from the test, and transfers only record that they
// were started (the test then writes the shared state itself).
class ScriptedReceiver : public ReceiverActions {
public:
    QObject* scan(std::function<void(QList<SenderModel>)> done, QObject* parent) override;
    QObject* isRequestAccepted(const SenderModel& sender,
                               std::function<void(AccessResult)> done) override;
    void receive(const SenderModel& sender, qint64 code, ShareType type) override;
    void getFile(const QString& name, int index, const SenderModel& sender) override;
    void getFileNames(const SenderModel& sender,
                      std::function<void(std::optional<QStringList>)> done) override;
    QObject* connectTo(const QString& typed,
                       std::function<void(Result<SenderModel>)> done) override;
    QStringList scanDiagnostics() const override { return diagnostics; }
    // Stops the attempt the test started (startAttempt), as the engine stops a download.
    void cancel(int index) override;

    QList<SenderModel> senders;
    QStringList diagnostics;
    // What a typed address finds: this sender, or else the error text.
    std::optional<SenderModel> addressSender;
    QString addressError;
    QStringList typedAddresses;
    int scans = 0;
    struct AccessRequest {
        QPointer<QObject> handle; // the page deletes it to drop the request
        std::function<void(AccessResult)> done;
    };
    std::deque<AccessRequest> accessRequests;
    // The oldest request the page has not dropped; nullopt when there is none.
    std::optional<AccessRequest> takeAccessRequest();
    int liveAccessRequests() const;
    std::optional<QStringList> fileNames;
    QStringList calls;
};

// What the transfer screens' test cases script: files to share, a sender on loopback, approval
// requests as the sender service makes them, the receiving side, the shared transfer state, and
// a look at what the views wrote.
class TransferSupport : public QObject {
    Q_OBJECT
public:
    explicit TransferSupport(QObject* parent = nullptr);
    ~TransferSupport() override;

    // Stops a running share and puts the program's own receiving side back; done before the
    // program's objects go.
    void reset();

    // A file of `text` under a temporary folder; its full path.
    Q_INVOKABLE QString writeFile(const QString& name, const QString& text = QStringLiteral("x"));
    Q_INVOKABLE QString readFile(const QString& path) const;
    Q_INVOKABLE bool fileExists(const QString& path) const;

    // Shares from now on go to 127.0.0.1 on a free port instead of a network address.
    Q_INVOKABLE void shareOnLoopback();
    // Stops a running share and sends shares to network addresses again.
    Q_INVOKABLE void stopSharing();
    Q_INVOKABLE bool isServing() const;
    // The upload page of "Receive from a browser" is being served.
    Q_INVOKABLE bool isReceivingFromBrowser() const;

    // Asks the user to approve a receiver the way the sender service does; the answer is
    // recorded as "name:true" or "name:false" in answers(). Returns the prompt's id.
    Q_INVOKABLE int askApproval(const QString& receiverName, const QString& receiverOs);
    // The same, as the sender service asks: through the program's approval prompt, as a
    // request of the running share.
    Q_INVOKABLE void askApprovalOfShare(const QString& receiverName, const QString& receiverOs);
    Q_INVOKABLE QStringList answers() const { return m_answers; }
    Q_INVOKABLE void forgetAnswers() { m_answers.clear(); }

    // --- the receiving side ---
    // From now on the Receive and Progress pages talk to the script instead of the network.
    Q_INVOKABLE void scriptReceiver();
    Q_INVOKABLE void stopScriptingReceiver();
    // What the next scans find: server information objects ("ip", "port", "host", "os",
    // "files-count", "type", "avatar" as a list of bytes).
    Q_INVOKABLE void setSenders(const QVariantList& informations);
    Q_INVOKABLE int scans() const { return m_receiver.scans; }
    // Why a scan that finds nobody found nobody, line by line.
    Q_INVOKABLE void setScanDiagnostics(const QStringList& lines) {
        m_receiver.diagnostics = lines;
    }
    // What "Connect by address" finds: the sender of this information, or (with an empty map)
    // the failure `error`.
    Q_INVOKABLE void setAddressAnswer(const QVariantMap& information, const QString& error = {});
    Q_INVOKABLE QStringList typedAddresses() const { return m_receiver.typedAddresses; }
    // Access requests asked and neither answered nor dropped by the page.
    Q_INVOKABLE int pendingAccessRequests() const { return m_receiver.liveAccessRequests(); }
    // Answers the oldest access request.
    Q_INVOKABLE void answerAccess(bool accepted, int code = -1, const QString& type = {});
    Q_INVOKABLE void failAccess(const QString& reason);
    // The names the sender gives its files; a null list makes the request fail.
    Q_INVOKABLE void setFileNames(const QVariant& names);
    // A SenderModel of the given server information, to hand to a Progress page.
    Q_INVOKABLE QVariant makeSender(const QVariantMap& information) const;
    // The bytes of a built-in asset as a list of numbers, as server information carries them.
    Q_INVOKABLE QVariantList assetBytes(const QString& path) const;
    // Where an exported text of `typedName` goes.
    Q_INVOKABLE QString textFilePath(const QString& typedName) const;
    // "receive <code> <type>" and "getFile <name> <index>", in call order.
    Q_INVOKABLE QStringList receiverCalls() const { return m_receiver.calls; }

    // --- the shared transfer state, as the receiver service writes it ---
    // `status` as a word: "waiting", "downloading", "downloaded" or "cancelled".
    Q_INVOKABLE void setFileState(int index, const QString& status, double percentage,
                                  bool cancelled, bool received);
    Q_INVOKABLE void setSavedPath(int index, const QString& path);
    Q_INVOKABLE void setEstimatedTime(const QString& text);
    Q_INVOKABLE void setSpeeds(double speed, double minSpeed, double maxSpeed);
    Q_INVOKABLE void setFinished(bool finished, int totalSeconds);
    Q_INVOKABLE void setRawText(const QString& text);
    // Makes a cancel handle for file `index`, as a download attempt does; cancelled() tells
    // whether someone cancelled it since.
    Q_INVOKABLE void startAttempt(int index);
    Q_INVOKABLE bool attemptCancelled(int index) const;

private:
    static std::optional<SenderModel> senderOf(const QVariant& information);

    QTemporaryDir m_files;
    ScriptedReceiver m_receiver;
    QStringList m_answers;
};

} // namespace dravnel::test
