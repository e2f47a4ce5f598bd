#include "platform/stop_signals.h"

#include <mutex>
#include <windows.h>

namespace dravnel {

namespace {
std::mutex g_mutex;
StopSignals* g_current = nullptr;

// Called on a thread of the system's own: the request is handed to the event loop.
BOOL WINAPI onControl(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT)
        return FALSE;
    std::lock_guard lock(g_mutex);
    if (!g_current)
        return FALSE;
    QMetaObject::invokeMethod(g_current, &StopSignals::stopRequested, Qt::QueuedConnection);
    return TRUE;
}
} // namespace

StopSignals::StopSignals(QObject* parent)
    : QObject(parent) {
    std::lock_guard lock(g_mutex);
    g_current = this;
    SetConsoleCtrlHandler(onControl, TRUE);
}

StopSignals::~StopSignals() {
    std::lock_guard lock(g_mutex);
    SetConsoleCtrlHandler(onControl, FALSE);
    if (g_current == this)
        g_current = nullptr;
}

} // namespace dravnel
