#pragma once

#include "models/sender_model.h"
#include "services/receive/access_answer.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace dravnel {

// What the Receive and Progress pages ask of the receiving side. The program uses the receiver
// service on the engine's thread (EngineReceiverActions); the views' tests and the screenshot tour
// put a scripted stand-in in its place (AppServices::setReceiverActions).
class ReceiverActions {
public:
    using AccessResult = Result<AccessAnswer>;

    virtual ~ReceiverActions() = default;

    // Scans the local networks; `done` gets the senders found. Deleting the returned object
    // (owned by `parent`) aborts the scan.
    virtual QObject* scan(std::function<void(QList<SenderModel>)> done, QObject* parent) = 0;
    // Asks `sender` for access. Deleting the returned object (when there is one) drops the
    // request: `done` is then never called.
    virtual QObject* isRequestAccepted(const SenderModel& sender,
                                       std::function<void(AccessResult)> done) = 0;
    virtual void receive(const SenderModel& sender, qint64 code, ShareType type) = 0;
    virtual void getFile(const QString& name, int index, const SenderModel& sender) = 0;
    virtual void getFileNames(const SenderModel& sender,
                              std::function<void(std::optional<QStringList>)> done) = 0;
    // The files' paths inside the folder the sender shares them from, when it tells them
    // (a Dravnel sender of a folder); none by default.
    virtual void getFolderPaths(const SenderModel& sender,
                                std::function<void(std::optional<QStringList>)> done) {
        Q_UNUSED(sender)
        done(std::nullopt);
    }
    // Asks the host the user typed for its server information, without a scan (see
    // SenderFinder::connectTo). Deleting the returned object drops the request.
    virtual QObject* connectTo(const QString& typed, std::function<void(Result<SenderModel>)> done);
    // Why the last scan listed nobody, in lines for the user; none by default.
    virtual QStringList scanDiagnostics() const { return {}; }

    // What the Progress page does to the transfer's own state, which the window only sees a
    // copy of: fresh rows for a transfer about to start, a file cancelled (its download
    // stopped), the finished look reset when the page is left. Nothing by default: a stand-in
    // has no state but the window's.
    virtual void prepare(int filesCount) { Q_UNUSED(filesCount) }
    virtual void cancel(int index) { Q_UNUSED(index) }
    virtual void leave() {}
};

} // namespace dravnel
