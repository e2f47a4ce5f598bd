#include "platform/standard_input.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <windows.h>

namespace dravnel {

namespace {

// What the reading thread and the object share; the thread may outlive the object.
struct Shared {
    std::mutex mutex;
    std::condition_variable wanted;
    StandardInput* owner = nullptr; // null once the object is gone
    bool enabled = false;
    HANDLE thread = nullptr; // the reading thread, for cancelling a read in progress
};

// A pipe or console handle cannot be watched on the event loop: a thread of its own reads it,
// one chunk at a time while enabled, and hands each chunk to the event loop.
void readLoop(HANDLE input, std::shared_ptr<Shared> shared) {
    {
        std::lock_guard lock(shared->mutex);
        shared->thread = OpenThread(THREAD_TERMINATE, FALSE, GetCurrentThreadId());
    }
    for (;;) {
        {
            std::unique_lock lock(shared->mutex);
            shared->wanted.wait(lock, [&] { return shared->enabled || !shared->owner; });
            if (!shared->owner)
                return;
        }
        char chunk[4096];
        DWORD got = 0;
        const bool read = ReadFile(input, chunk, sizeof chunk, &got, nullptr) && got > 0;
        std::lock_guard lock(shared->mutex);
        if (!shared->owner)
            return;
        StandardInput* owner = shared->owner;
        if (!read) {
            QMetaObject::invokeMethod(
                owner, [owner] { Q_EMIT owner->ended(); }, Qt::QueuedConnection);
            return;
        }
        const QByteArray data(chunk, qsizetype(got));
        QMetaObject::invokeMethod(
            owner, [owner, data] { Q_EMIT owner->received(data); }, Qt::QueuedConnection);
    }
}

} // namespace

struct StandardInput::Native {
    HANDLE input = nullptr;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::thread reader;
};

StandardInput::StandardInput(QObject* parent)
    : QObject(parent)
    , m_native(std::make_unique<Native>()) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return;
    m_native->input = input;
    m_native->shared->owner = this;
    m_native->reader = std::thread(readLoop, input, m_native->shared);
}

StandardInput::~StandardInput() {
    if (!m_native->reader.joinable())
        return;
    HANDLE thread = nullptr;
    {
        std::lock_guard lock(m_native->shared->mutex);
        m_native->shared->owner = nullptr;
        thread = std::exchange(m_native->shared->thread, nullptr);
    }
    m_native->shared->wanted.notify_all();
    // A read in progress may never return: cancel it, and leave the thread to end on its own.
    if (thread) {
        CancelSynchronousIo(thread);
        CloseHandle(thread);
    }
    m_native->reader.detach();
}

bool StandardInput::isOpen() const {
    return m_native->input != nullptr;
}

void StandardInput::setEnabled(bool enabled) {
    {
        std::lock_guard lock(m_native->shared->mutex);
        m_native->shared->enabled = enabled;
    }
    m_native->shared->wanted.notify_all();
}

} // namespace dravnel
