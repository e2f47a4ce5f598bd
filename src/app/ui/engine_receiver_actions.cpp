/*
 * Bridges the window and the receiving engine: each method posts a lambda that EngineThread runs
 * with the TransferEngine, and answers come back through callbacks wrapped by toWindow. The
 * cancellable operations scan, isRequestAccepted and connectTo make an EngineTask: the object the
 * engine returns is stored in the task's shared target on the engine's thread, and deleting the
 * task posts that object's deletion there. When an answer arrives, the task schedules its own
 * deletion before handing the result to the caller.
 */
#include "ui/engine_receiver_actions.h"

#include "engine/engine_thread.h"
#include "services/files/file_methods.h"
#include "services/files/paths_info.h"
#include "services/http/peer_request.h"
#include "services/receive/receiver_service.h"
#include "services/receive/sender_discovery.h"

#include <QPointer>
#include <memory>

namespace dravnel {

namespace {

// The window's handle on an operation running on the engine's thread: deleting it deletes the
// engine's object there, which stops the operation.
class EngineTask : public QObject {
public:
    using Target = std::shared_ptr<QPointer<QObject>>;

    // The target is shared, so the engine-side lambdas and the deletion posted by the destructor
    // still hold it after the task is gone.
    EngineTask(EngineThread& engine, QObject* parent)
        : QObject(parent)
        , m_engine(engine)
        , m_target(std::make_shared<QPointer<QObject>>()) {}
    ~EngineTask() override {
        // Read and deleted only on the engine's thread, which also set it.
        m_engine.post([target = m_target](TransferEngine&) { delete target->data(); });
    }
    const Target& target() const { return m_target; }

private:
    EngineThread& m_engine;
    Target m_target;
};

} // namespace

EngineReceiverActions::EngineReceiverActions(EngineThread& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine) {}

QObject* EngineReceiverActions::scan(std::function<void(QList<SenderModel>)> done,
                                     QObject* parent) {
    // Only scan lets the caller choose the task's parent; the other operations parent it to this
    // object.
    auto* task = new EngineTask(m_engine, parent);
    const auto answer = m_engine.toWindow<QList<SenderModel>, QStringList>(
        task, [this, task, done = std::move(done)](const QList<SenderModel>& senders,
                                                   const QStringList& diagnostics) {
            // Kept for scanDiagnostics(), replacing those of the last scan.
            m_scanDiagnostics = diagnostics;
            // Once answered, the task schedules its own deletion, which in turn deletes the
            // engine's scan object on its thread.
            task->deleteLater();
            done(senders);
        });
    m_engine.post([answer, target = task->target()](TransferEngine& engine) {
        ReceiverService& receiver = engine.receiver();
        *target = receiver.scan([answer, &receiver](const QList<SenderModel>& senders) {
            answer(senders, receiver.lastScanDiagnostics());
        });
    });
    return task;
}

QObject* EngineReceiverActions::isRequestAccepted(const SenderModel& sender,
                                                  std::function<void(AccessResult)> done) {
    // Parented to this object, so destroying the actions deletes every task still waiting and,
    // through its destructor, the engine's operation.
    auto* task = new EngineTask(m_engine, this);
    const auto answer = m_engine.toWindow<AccessResult>(
        task, [task, done = std::move(done)](const AccessResult& result) {
            task->deleteLater();
            done(result);
        });
    m_engine.post([sender, answer, target = task->target()](TransferEngine& engine) {
        *target = engine.receiver().isRequestAccepted(sender, answer);
    });
    return task;
}

void EngineReceiverActions::receive(const SenderModel& sender, qint64 code, ShareType type) {
    // Fire and forget: no handle to cancel and no answer.
    m_engine.post([sender, code, type](TransferEngine& engine) {
        engine.receiver().receive(sender, code, type);
    });
}

void EngineReceiverActions::getFile(const QString& name, int index, const SenderModel& sender) {
    m_engine.post([name, index, sender](TransferEngine& engine) {
        // Clears a cancel mark left at this index from an earlier attempt before fetching again.
        engine.progress.files()->setCancelled(index, false);
        engine.receiver().getFile(name, index, sender);
    });
}

void EngineReceiverActions::getFileNames(const SenderModel& sender,
                                         std::function<void(std::optional<QStringList>)> done) {
    // No task here, so the window cannot stop the request; the answer is tied to this object.
    const auto answer = m_engine.toWindow<std::optional<QStringList>>(this, std::move(done));
    m_engine.post([sender, answer](TransferEngine& engine) {
        FileMethods::getFileNames(engine.services.network(), sender, answer);
    });
}

void EngineReceiverActions::getFolderPaths(const SenderModel& sender,
                                           std::function<void(std::optional<QStringList>)> done) {
    const auto answer = m_engine.toWindow<std::optional<QStringList>>(this, std::move(done));
    m_engine.post([sender, answer](TransferEngine& engine) {
        const Result<QUrl> url = senderUrl(sender, QStringLiteral("/dravnel-relative-paths"));
        // A sender that yields no URL answers nullopt, as a failure would.
        if (!url) {
            answer(std::nullopt);
            return;
        }
        // The largest body allowed follows from the number of paths this sender may send; the
        // request gives up after 30 s of silence.
        const qsizetype maxPaths = PathsInfo::maxPathsOf(sender);
        PeerRequestLimits limits;
        limits.idleTimeoutMs = 30000;
        limits.maxBodyBytes = PathsInfo::maxAnswerBytes(maxPaths);
        // Other senders refuse the request: their files show by name.
        PeerRequest::get(engine.services.network(), *url, {}, limits,
                         [answer, maxPaths](const PeerAnswer& body) {
                             const Result<PathsInfo> paths =
                                 body ? PathsInfo::parse(*body, maxPaths) : Error{body.error()};
                             // A list cut short at maxPaths counts as no answer, so such a sender
                             // yields nullopt rather than part of its paths.
                             answer(paths && !paths->cutShort
                                        ? std::optional<QStringList>(paths->paths)
                                        : std::nullopt);
                         });
    });
}

QObject* EngineReceiverActions::connectTo(const QString& typed,
                                          std::function<void(Result<SenderModel>)> done) {
    auto* task = new EngineTask(m_engine, this);
    const auto answer = m_engine.toWindow<Result<SenderModel>>(
        task, [task, done = std::move(done)](const Result<SenderModel>& sender) {
            task->deleteLater();
            done(sender);
        });
    m_engine.post([typed, answer, target = task->target()](TransferEngine& engine) {
        *target = engine.receiver().connectTo(typed, answer);
    });
    return task;
}

void EngineReceiverActions::prepare(int filesCount) {
    m_engine.post([filesCount](TransferEngine& engine) {
        // Prepares the engine's per-file progress list for filesCount files.
        engine.progress.generatePercentageList(filesCount);
    });
}

void EngineReceiverActions::cancel(int index) {
    m_engine.post([index](TransferEngine& engine) {
        // The file is marked cancelled first; a file with no cancel token is only marked.
        engine.progress.files()->setCancelled(index, true);
        if (const CancelTokenPtr token = engine.progress.cancelToken(index))
            token->cancel();
    });
}

void EngineReceiverActions::leave() {
    m_engine.post([](TransferEngine& engine) {
        // Clears the elapsed time and the finished flag on leaving.
        engine.progress.setTotalTimeElapsed(0);
        engine.progress.setIsFinished(false);
    });
}

} // namespace dravnel
