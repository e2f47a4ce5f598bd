#pragma once

#include "engine/state_relay.h"
#include "engine/transfer_engine.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace dravnel {

// The desktop program's engine thread: the TransferEngine (server, downloads, file and history
// writes, the peer client, discovery, browser uploads) is built on a thread of its own, so that a
// transfer never waits for the window to draw and the window never waits for a transfer. The
// window reaches the engine only through post(); answers come back through toWindow() and
// through the engine's signals, which Qt queues to the window's objects. The engine's state
// reaches the window as coalesced snapshots (relay()).
class EngineThread {
public:
    // What the program adds to the engine on its thread once it is built: the hooks, and the
    // objects they point to (children of `context`, which goes after the engine).
    using SetUp = std::function<void(TransferEngine& engine, QObject& context)>;

    // Builds the engine on its thread, runs `setUp` there and waits until both are done.
    explicit EngineThread(SetUp setUp = {});
    // Takes the engine down on its thread (downloads and servers end there), then ends the thread.
    ~EngineThread();
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    // Runs `work` on the engine's thread, in the order posted; never waits for it.
    void post(std::function<void(TransferEngine&)> work);

    // Runs `work` on the engine's thread and waits for its value. Only for start-up and the
    // developer tools: the window's own operations post.
    template <typename Work> auto call(Work&& work) -> std::invoke_result_t<Work, TransferEngine&> {
        using Value = std::invoke_result_t<Work, TransferEngine&>;
        if constexpr (std::is_void_v<Value>) {
            runAndWait([&work](TransferEngine& engine) { work(engine); });
        } else {
            std::optional<Value> value;
            runAndWait([&work, &value](TransferEngine& engine) { value.emplace(work(engine)); });
            return std::move(*value);
        }
    }

    // Wraps `function` so that calling the result on any thread runs `function` on the window's
    // thread, later, while `receiver` (a window object) still exists.
    template <typename... Args, typename Function>
    std::function<void(Args...)> toWindow(QObject* receiver, Function function) {
        return [mailbox = m_windowMailbox.get(), guard = QPointer<QObject>(receiver),
                function = std::move(function)](Args... args) {
            QMetaObject::invokeMethod(
                mailbox,
                [guard, function, args...] {
                    if (guard)
                        function(args...);
                },
                Qt::QueuedConnection);
        };
    }

    // The engine, for connecting to its objects' signals (connect is safe from any thread).
    // Never call its objects' functions from another thread: post.
    TransferEngine& engine() { return *m_engine; }
    // Its state, coalesced, for the window's copies to follow.
    StateRelay& relay() { return *m_relay; }
    QThread& thread() { return m_thread; }

private:
    void runAndWait(const std::function<void(TransferEngine&)>& work);

    QThread m_thread;
    // Lives on the window's thread for as long as the engine does, so that answers posted to
    // the window always find an object, also while the window's own objects go.
    std::unique_ptr<QObject> m_windowMailbox;
    // Lives on the engine's thread; posted work runs in its context.
    QObject* m_engineMailbox = nullptr;
    std::unique_ptr<TransferEngine> m_engine;
    StateRelay* m_relay = nullptr;
};

} // namespace dravnel
