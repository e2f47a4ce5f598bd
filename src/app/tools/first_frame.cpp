/*
 * Measures the time to the first shown frame: markLaunch starts a process-wide timer, and
 * reportAndQuit prints its reading on the first frameSwapped, then quits.
 */
#include "tools/first_frame.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <cstdio>

namespace dravnel {

namespace {
QElapsedTimer& sinceLaunch() {
    static QElapsedTimer timer;
    return timer;
}
} // namespace

void FirstFrame::markLaunch() {
    sinceLaunch().start();
}

void FirstFrame::reportAndQuit(QQuickWindow& window) {
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [] {
            // Queued frameSwapped calls can pile up before quit takes effect; this flag keeps the
            // output to one report.
            static bool reported = false;
            if (reported)
                return;
            reported = true;
            std::printf("first-frame-epoch-ms %lld\nfirst-frame-ms %lld\n",
                        static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                        static_cast<long long>(sinceLaunch().elapsed()));
            std::fflush(stdout);
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

} // namespace dravnel
