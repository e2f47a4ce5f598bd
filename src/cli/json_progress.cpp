/*
 * Emits JSON lines for a receive from two sources: row changes in the progress model and the
 * receiver's fileFinished signal. A row's first change while Downloading prints "start" and starts
 * a timer in m_lastProgress. Later changes print "progress" once 250 ms have passed.
 * onFileFinished removes the timer, adds a final "progress" for a received started file, then
 * prints "end".
 */
#include "json_progress.h"

#include "controllers/percentage_controller.h"
#include "json_lines.h"
#include "services/receive/receiver_service.h"

#include <cmath>

namespace dravnel::cli {

namespace {
// The smallest gap between two progress lines of one file.
constexpr int kProgressIntervalMs = 250;
} // namespace

JsonProgress::JsonProgress(PercentageController& progress, ReceiverService& receiver,
                           QStringList names, QObject* parent)
    : QObject(parent)
    , m_progress(progress)
    , m_names(std::move(names)) {
    // dataChanged may cover a range of rows, and each row is handled alone.
    connect(progress.files(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                for (int row = first.row(); row <= last.row(); ++row)
                    onRowChanged(row);
            });
    connect(&receiver, &ReceiverService::fileFinished, this, &JsonProgress::onFileFinished);
}

void JsonProgress::onRowChanged(int row) {
    const auto& files = *m_progress.files();
    if (!files.isValidRow(row) || files.at(row).fileStatus != FileStatus::Downloading)
        return;
    auto last = m_lastProgress.find(row);
    if (last == m_lastProgress.end()) {
        m_lastProgress[row].start();
        printJsonLine({{"event", "start"},
                       {"index", row},
                       {"name", jsonText(m_names.value(row))},
                       {"files", files.size()}});
        return;
    }
    if (last->elapsed() < kProgressIntervalMs)
        return;
    last->restart();
    // Speed is rounded to two decimals: 12.3456 becomes round(1234.56) / 100 = 12.35.
    printJsonLine({{"event", "progress"},
                   {"index", row},
                   {"percent", int(files.at(row).percentage)},
                   {"speed_mbps", std::round(m_progress.speed() * 100.0) / 100.0}});
}

void JsonProgress::onFileFinished(int index, bool received, const QString& path,
                                  const QString& reason) {
    // remove() reports whether a start line was printed, so a file that never showed Downloading
    // gets only an end line.
    const bool started = m_lastProgress.remove(index);
    const auto& files = *m_progress.files();
    // "progress" lines are spaced out, so the last one may fall short of the end: a received
    // file's final figure is always given.
    if (received && started && files.isValidRow(index))
        printJsonLine({{"event", "progress"},
                       {"index", index},
                       {"percent", int(files.at(index).percentage)},
                       {"speed_mbps", std::round(m_progress.speed() * 100.0) / 100.0}});
    // A file that was not received counts as cancelled when its row says so, and as failed
    // otherwise. Both carry the reason.
    const bool cancelled =
        files.isValidRow(index) && files.at(index).fileStatus == FileStatus::Cancelled;
    nlohmann::ordered_json line = {{"event", "end"},
                                   {"index", index},
                                   {"name", jsonText(m_names.value(index))},
                                   {"status", received    ? "received"
                                              : cancelled ? "cancelled"
                                                          : "failed"}};
    if (received)
        line["path"] = jsonText(path);
    else
        line["reason"] = jsonText(reason);
    printJsonLine(line);
}

} // namespace dravnel::cli
