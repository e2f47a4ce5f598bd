/*
 * Turns the per-file rows of the progress model into terminal output. The row that turns
 * Downloading becomes m_current. On a terminal its line is redrawn in place, at most once per 100
 * ms through a single-shot timer; otherwise plain lines are printed when a file starts, reconnects
 * and ends. fileFinished from the receiver closes the line and prints the outcome. m_lineOpen
 * marks an unfinished redrawn line, and finishLine must end it before other output.
 */
#include "transfer_progress_view.h"

#include "controllers/percentage_controller.h"
#include "platform/native.h"
#include "receiver_output.h"
#include "services/receive/receiver_service.h"
#include "terminal.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace dravnel::cli {

namespace {
constexpr int kBarWidth = 24;
constexpr int kMinBarWidth = 5;
constexpr int kMinNameColumns = 24;
constexpr int kDefaultColumns = 80;
constexpr int kRedrawIntervalMs = 100;
} // namespace

TransferProgressView::TransferProgressView(PercentageController& progress,
                                           ReceiverService& receiver, QStringList names,
                                           bool terminal, QObject* parent)
    : QObject(parent)
    , m_progress(progress)
    , m_names(std::move(names))
    , m_terminal(terminal) {
    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(kRedrawIntervalMs);
    connect(&m_redrawTimer, &QTimer::timeout, this, &TransferProgressView::redraw);
    connect(progress.files(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                for (int row = first.row(); row <= last.row(); ++row)
                    onRowChanged(row);
            });
    // Speed and time-left changes only schedule a redraw. The timer is single-shot and is not
    // restarted while active, so a burst of changes within 100 ms gives one redraw.
    const auto schedule = [this] {
        if (m_terminal && m_current >= 0 && !m_redrawTimer.isActive())
            m_redrawTimer.start();
    };
    connect(&progress, &PercentageController::speedChanged, this, schedule);
    connect(&progress, &PercentageController::estimatedTimeChanged, this, schedule);
    connect(&receiver, &ReceiverService::fileFinished, this, &TransferProgressView::onFileFinished);
}

QString TransferProgressView::nameOf(int row) const {
    if (row >= 0 && row < m_names.size())
        return terminalSafe(m_names.at(row));
    // Rows without a given name are numbered from 1, so row 0 shows as "file 1".
    return QStringLiteral("file ") + QString::number(row + 1);
}

void TransferProgressView::onRowChanged(int row) {
    const auto& files = *m_progress.files();
    if (!files.isValidRow(row))
        return;
    // Closing the previous line first keeps the old file's last state on screen. The clock then
    // runs from the moment this file started downloading, with reconnections included.
    if (files.at(row).fileStatus == FileStatus::Downloading && row != m_current) {
        finishLine();
        m_current = row;
        m_fileClock.start();
        if (!m_terminal)
            printError(QStringLiteral("Receiving ") + nameOf(row) + QStringLiteral(" (") +
                       QString::number(row + 1) + QStringLiteral(" of ") +
                       QString::number(files.size()) + QLatin1Char(')'));
    }
    // Said once per break on a plain output; the redrawn line shows it in place of the speed.
    const bool reconnecting = files.at(row).reconnecting;
    // Only the current row counts, and only when the flag changes; repeated updates with the same
    // flag print nothing.
    if (row == m_current && reconnecting != m_reconnecting) {
        m_reconnecting = reconnecting;
        if (!m_terminal && reconnecting)
            printError(QStringLiteral("Reconnecting\u2026 ") + nameOf(row));
    }
    if (m_terminal && row == m_current && !m_redrawTimer.isActive())
        m_redrawTimer.start();
}

void TransferProgressView::onFileFinished(int index, bool received, const QString& path,
                                          const QString& reason) {
    // The line is drawn at once rather than waiting for the timer, so the line left on screen
    // shows the file's final state.
    if (m_terminal && index == m_current) {
        m_redrawTimer.stop();
        redraw();
    }
    finishLine();
    if (index == m_current) {
        m_current = -1;
        m_reconnecting = false;
    }
    if (!received) {
        printError(QStringLiteral("Not received: ") + nameOf(index) + QStringLiteral(" (") +
                   terminalSafe(reason) + QLatin1Char(')'));
        return;
    }
    // The size is read from the saved file. Example: 10,000,000 bytes in 4 s gives 8 × 10,000,000
    // / 1e6 / 4 = 20.00 mbps, shown with 9.5 MiB. Without a valid clock the time is 0 and the rate
    // is left out.
    const double seconds = m_fileClock.isValid() ? m_fileClock.nsecsElapsed() / 1e9 : 0.0;
    const qint64 bytes = QFileInfo(path).size();
    // Megabits per second, as the desktop program's speed.
    const QString rate = seconds > 0
                             ? QStringLiteral(", ") +
                                   QString::number(8.0 * double(bytes) / 1e6 / seconds, 'f', 2) +
                                   QStringLiteral(" mbps")
                             : QString();
    printError(QStringLiteral("Received ") + nameOf(index) + QStringLiteral(" -> ") +
               terminalSafe(path) + QStringLiteral(" (") +
               QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) +
               QStringLiteral(" MiB in ") + QString::number(seconds, 'f', 2) +
               QStringLiteral(" s") + rate + QLatin1Char(')'));
}

QString TransferProgressView::barLine(int row, int columns) const {
    const FileProgressModel::Row& file = m_progress.files()->at(row);
    const double percentage = file.percentage;
    // While the file is being tried again there is no speed to show, nor a time left.
    const QString figures = file.reconnecting
                                ? QStringLiteral(" %1%  Reconnecting\u2026").arg(int(percentage), 3)
                                : QStringLiteral(" %1%  %2 mbps")
                                      .arg(int(percentage), 3)
                                      .arg(m_progress.speed(), 7, 'f', 2);
    const QString timeLeft = m_progress.estimatedTime().isEmpty() || file.reconnecting
                                 ? QString()
                                 : QStringLiteral("  ") + m_progress.estimatedTime();
    const QString name = nameOf(row);
    // The last column stays empty: writing into it makes some terminals wrap. The percentage,
    // the speed and some of the name always show; the time left and the bar only if there is
    // room for them beside that much of the name.
    const int room = columns - 1;
    // Example at 80 columns: room is 79. Figures "  42%     3.14 mbps" take 19 and a 10-column
    // name wants 12, so used is 31. An 8-column time left makes 39, and the bar gets min(24, 79 -
    // 39 - 2) = 24, where the 2 is its brackets. At 40 columns the bar would get -2, so it is left
    // out.
    const int nameWanted = std::min(displayWidth(name), kMinNameColumns) + 2;
    int used = displayWidth(figures) + nameWanted;
    const bool withTimeLeft = used + displayWidth(timeLeft) <= room;
    if (withTimeLeft)
        used += displayWidth(timeLeft);
    const int barWidth = std::min(kBarWidth, room - used - 2);
    QString line;
    if (barWidth >= kMinBarWidth) {
        // At 42% with a bar of 24, int(10.08) = 10 marks are filled.
        const int filled = int(percentage * barWidth / 100.0);
        line = QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
               QString(barWidth - filled, QLatin1Char('-')) + QLatin1Char(']');
    }
    line += figures + (withTimeLeft ? timeLeft : QString()) + QStringLiteral("  ");
    // The name gets whatever room is left and is cut in its middle. The final cut keeps the whole
    // line within room even when the figures alone do not fit.
    line += shortenMiddle(name, room - displayWidth(line));
    return shortenMiddle(line, room);
}

void TransferProgressView::redraw() {
    if (!m_terminal || m_current < 0 || !m_progress.files()->isValidRow(m_current))
        return;
    const int columns =
        native::terminalColumns(native::StandardStream::Error).value_or(kDefaultColumns);
    // "\r" returns to the first column and ESC [K erases to the end of the line, so a shorter line
    // leaves nothing of the old one. The width is 80 when the width of standard error cannot be
    // read.
    std::fprintf(stderr, "\r\033[K%s", qUtf8Printable(barLine(m_current, columns)));
    std::fflush(stderr);
    m_lineOpen = true;
}

void TransferProgressView::finishLine() {
    if (!m_lineOpen)
        return;
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    m_lineOpen = false;
}

} // namespace dravnel::cli
