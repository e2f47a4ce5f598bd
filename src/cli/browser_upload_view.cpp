/*
 * Prints browser uploads to stderr from three service signals, keyed by upload id in m_uploads.
 * Start and finish lines are full lines. On a terminal, progress rewrites one open line in place,
 * and every full line first closes it through finishLine so the two never share a row.
 */
#include "browser_upload_view.h"

#include "receiver_output.h"
#include "services/receive/browser_upload_service.h"
#include "terminal.h"

#include <cstdio>

namespace dravnel::cli {

namespace {

// Binary megabytes to one decimal: 1572864 bytes gives "1.5 MiB".
QString mebibytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MiB");
}

} // namespace

BrowserUploadView::BrowserUploadView(BrowserUploadService& service, bool terminal, QObject* parent)
    : QObject(parent)
    , m_terminal(terminal) {
    connect(&service, &BrowserUploadService::uploadStarted, this, &BrowserUploadView::onStarted);
    connect(&service, &BrowserUploadService::uploadProgress, this, &BrowserUploadView::onProgress);
    connect(&service, &BrowserUploadService::uploadFinished, this, &BrowserUploadView::onFinished);
}

void BrowserUploadView::onStarted(int id, const QString& visitor, const QString& fileName,
                                  qint64 size) {
    finishLine();
    Upload& upload = m_uploads[id];
    upload.name = terminalSafe(fileName);
    upload.size = size;
    upload.clock.start();
    printError(QStringLiteral("Receiving ") + upload.name + QStringLiteral(" from ") +
               terminalSafe(visitor) + QStringLiteral(" (") + mebibytes(size) + QLatin1Char(')'));
}

void BrowserUploadView::onProgress(int id, qint64 received, qint64 size) {
    const auto it = m_uploads.find(id);
    // Progress for an unknown id, or with no known size, is dropped. This also keeps the division
    // below from dividing by zero.
    if (!m_terminal || it == m_uploads.end() || size <= 0)
        return;
    // Integer percent: 512 of 2048 bytes gives 25. The line is redrawn only when this number
    // changes.
    const int percent = int(received * 100 / size);
    if (percent == it->shownPercent)
        return;
    it->shownPercent = percent;
    // A carriage return plus erase-to-end-of-line rewrites the same row.
    std::fprintf(stderr, "\r\033[K%3d%%  %s", percent, qUtf8Printable(it->name));
    std::fflush(stderr);
    m_lineOpen = true;
}

void BrowserUploadView::onFinished(int id, bool ok, const QString& detail) {
    finishLine();
    // take() removes the entry. An id that never started yields a default Upload with an empty
    // name and an unstarted clock, so the time is 0 and no rate is shown.
    const Upload upload = m_uploads.take(id);
    if (!ok) {
        printError(QStringLiteral("Not received: ") + upload.name + QStringLiteral(" (") +
                   terminalSafe(detail) + QLatin1Char(')'));
        return;
    }
    // Time since onStarted. For example, 10,000,000 bytes in 2 s gives 8 × 10 / 2 = 40.00 mbps.
    const double seconds = upload.clock.isValid() ? upload.clock.nsecsElapsed() / 1e9 : 0.0;
    // Megabits per second, as the receiver prints.
    const QString rate =
        seconds > 0 ? QStringLiteral(", ") +
                          QString::number(8.0 * double(upload.size) / 1e6 / seconds, 'f', 2) +
                          QStringLiteral(" mbps")
                    : QString();
    printError(QStringLiteral("Received ") + upload.name + QStringLiteral(" -> ") +
               terminalSafe(detail) + QStringLiteral(" (") + mebibytes(upload.size) +
               QStringLiteral(" in ") + QString::number(seconds, 'f', 2) + QStringLiteral(" s") +
               rate + QLatin1Char(')'));
}

void BrowserUploadView::finishLine() {
    if (!m_lineOpen)
        return;
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    m_lineOpen = false;
}

} // namespace dravnel::cli
