#include "transfer_progress_view.h"

#include "controllers/percentage_controller.h"
#include "receiver_output.h"
#include "services/receive/receiver_service.h"
#include "terminal.h"

#include <QFileInfo>
#include <cstdio>

namespace dravnel::cli {

namespace {
constexpr int kBarWidth = 24;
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
    const auto schedule = [this] {
        if (m_terminal && m_current >= 0 && !m_redrawTimer.isActive())
            m_redrawTimer.start();
    };
    connect(&progress, &PercentageController::speedChanged, this, schedule);
    connect(&progress, &PercentageController::estimatedTimeChanged, this, schedule);
    connect(&receiver, &ReceiverService::fileFinished, this, &TransferProgressView::onFileFinished);
}

QString TransferProgressView::nameOf(int row) const {
    return terminalSafe(m_names.value(row, QStringLiteral("file %1").arg(row + 1)));
}

void TransferProgressView::onRowChanged(int row) {
    const auto& files = *m_progress.files();
    if (!files.isValidRow(row))
        return;
    if (files.at(row).fileStatus == FileStatus::Downloading && row != m_current) {
        finishLine();
        m_current = row;
        m_fileClock.start();
        if (!m_terminal)
            printError(QStringLiteral("Receiving %1 (%2 of %3)")
                           .arg(nameOf(row))
                           .arg(row + 1)
                           .arg(files.size()));
    }
    if (m_terminal && row == m_current && !m_redrawTimer.isActive())
        m_redrawTimer.start();
}

void TransferProgressView::onFileFinished(int index, bool received, const QString& path,
                                          const QString& reason) {
    if (m_terminal && index == m_current) {
        m_redrawTimer.stop();
        redraw();
    }
    finishLine();
    if (index == m_current)
        m_current = -1;
    if (received) {
        const double seconds = m_fileClock.isValid() ? m_fileClock.nsecsElapsed() / 1e9 : 0.0;
        const double mebibytes = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
        const QString rate = seconds > 0
                                 ? QStringLiteral(", %1 MiB/s").arg(mebibytes / seconds, 0, 'f', 1)
                                 : QString();
        printError(QStringLiteral("Received %1 -> %2 (%3 MiB in %4 s%5)")
                       .arg(nameOf(index), path)
                       .arg(mebibytes, 0, 'f', 1)
                       .arg(seconds, 0, 'f', 2)
                       .arg(rate));
    } else
        printError(QStringLiteral("Not received: %1 (%2)").arg(nameOf(index), reason));
}

QString TransferProgressView::barLine(int row) const {
    const double percentage = m_progress.files()->at(row).percentage;
    const int filled = int(percentage * kBarWidth / 100.0);
    const QString bar =
        QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('-'));
    QString line = QStringLiteral("[%1] %2%  %3 mbps")
                       .arg(bar)
                       .arg(int(percentage), 3)
                       .arg(m_progress.speed(), 7, 'f', 2);
    if (!m_progress.estimatedTime().isEmpty())
        line += QStringLiteral("  ") + m_progress.estimatedTime();
    return line + QStringLiteral("  ") + nameOf(row);
}

void TransferProgressView::redraw() {
    if (!m_terminal || m_current < 0 || !m_progress.files()->isValidRow(m_current))
        return;
    std::fprintf(stderr, "\r\033[K%s", qUtf8Printable(barLine(m_current)));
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
