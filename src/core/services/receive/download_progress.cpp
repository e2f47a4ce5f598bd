/*
 * Ties a FileDownload's reconnecting, progress and finished signals to the shared speed figures
 * and to one row of the progress model. Each try gets its own SpeedSampler and clock in a Try,
 * shared by the lambdas and replaced on every reconnect. Speed and time left are thus measured
 * from where the current try began, while the percentage stays of the whole file. The rows getter
 * is asked on each signal, and a null model skips the row.
 */
#include "services/receive/download_progress.h"

#include "common/logging.h"
#include "controllers/percentage_controller.h"
#include "services/receive/file_download.h"
#include "services/receive/speed_sampler.h"

#include <QElapsedTimer>
#include <memory>

namespace dravnel {

namespace {

// One try of the download, from its first byte.
struct Try {
    SpeedSampler sampler;
    QElapsedTimer clock;
    // -1 until the try's first progress, when the download's requested start is read.
    qint64 from = -1;
};

void applyStep(PercentageController& shared, const SpeedSampler::Step& step,
               const SpeedFigures& figures, int index, FileProgressModel* rows) {
    // Each figure is applied only when the sampler marked it changed, so unchanged figures cause
    // no setter calls.
    if (step.percentage && rows && rows->isValidRow(index))
        rows->setPercentage(index, *step.percentage);
    if (step.extremesChanged) {
        shared.setMaxSpeed(figures.maxSpeed);
        shared.setMinSpeed(figures.minSpeed);
    }
    if (step.speedChanged) {
        shared.setSpeed(figures.speed);
        shared.setEstimatedTime(figures.estimatedTime);
    }
}

} // namespace

void showDownloadProgress(FileDownload& download, PercentageController& shared, int index,
                          std::function<FileProgressModel*()> rows) {
    auto current = std::make_shared<Try>();
    current->clock.start();
    QObject::connect(
        &download, &FileDownload::reconnecting, &download,
        [&shared, current, index, rows](int tryNumber, int waitMs, const QString& reason) {
            qCDebug(lcReceive).noquote() << QStringLiteral("Reconnecting (try %1, in %2 ms): %3")
                                                .arg(tryNumber)
                                                .arg(waitMs)
                                                .arg(reason);
            *current = Try{};
            current->clock.start();
            shared.setSpeed(0.0);
            if (FileProgressModel* model = rows())
                model->setReconnecting(index, true);
        });
    QObject::connect(&download, &FileDownload::progress, &download,
                     [&shared, &download, current, index, rows](qint64 received, qint64 total) {
                         FileProgressModel* model = rows();
                         if (model && model->isValidRow(index) && model->at(index).reconnecting)
                             model->setReconnecting(index, false);
                         if (current->from < 0)
                             current->from = download.requestedFrom();
                         // Clamped so this try's bytes never go negative. Example: with total
                         // 1000, from 400 and received 700, the sampler sees 300 of 600. A report
                         // of 350 instead sets from to 350, and the try counts 0.
                         const qint64 from = std::min(current->from, received);
                         SpeedFigures figures{shared.speed(), shared.minSpeed(), shared.maxSpeed(),
                                              shared.estimatedTime()};
                         auto step = current->sampler.onProgress(
                             received - from, total < 0 ? total : total - from,
                             current->clock.nsecsElapsed() / 1000, figures);
                         // The percentage is of the whole file, whatever this try started from.
                         if (total > 0)
                             step.percentage = SpeedSampler::percentageOf(received, total);
                         applyStep(shared, step, figures, index, model);
                     });
    // However the download ends, the row stops showing reconnecting.
    QObject::connect(&download, &FileDownload::finished, &download, [index, rows] {
        FileProgressModel* model = rows();
        if (model && model->isValidRow(index))
            model->setReconnecting(index, false);
    });
}

} // namespace dravnel
