/*
 * Turns SIGINT and SIGTERM into stopRequested through a self-pipe. The handler writes one byte to
 * the write end. A notifier on the read end drains the pipe on the event loop and emits the
 * signal. The pipe is opened once per process and kept in g_pipe. The destructor restores the
 * default handling of both signals but leaves the pipe open.
 */
#include "platform/stop_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace dravnel {

namespace {
// A self-pipe: writing to it is the only thing that is safe inside a signal handler.
int g_pipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // The result is ignored: when the non-blocking pipe is full the byte is dropped, but the bytes
    // already waiting still wake the notifier.
    [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
}

bool openPipe() {
    // A second call reuses the existing pipe, so several StopSignals objects share one.
    if (g_pipe[0] >= 0)
        return true;
    int ends[2];
    if (::pipe(ends) != 0)
        return false;
    // Close-on-exec keeps both ends out of child processes. Non-blocking mode lets the handler
    // never block on a full pipe and makes the drain loop stop once the pipe is empty.
    for (const int end : ends) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    g_pipe[0] = ends[0];
    g_pipe[1] = ends[1];
    return true;
}
} // namespace

StopSignals::StopSignals(QObject* parent)
    : QObject(parent) {
    if (!openPipe())
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Draining every waiting byte turns several signals that arrive together into one
        // stopRequested.
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        Q_EMIT stopRequested();
    });
    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

StopSignals::~StopSignals() {
    // Once the object is gone, Ctrl+C or a termination request ends the process again as usual.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

} // namespace dravnel
