#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace dravnel {
class PercentageController;
class ReceiverService;
} // namespace dravnel

namespace dravnel::cli {

// Shows the files of a transfer on the terminal: one progress line per file (percentage, speed,
// time left, name), redrawn in place on a terminal and always narrower than it, and as plain
// lines otherwise.
class TransferProgressView : public QObject {
    Q_OBJECT
public:
    // Follows the per-file state in `progress` and the attempts `receiver` reports.
    TransferProgressView(PercentageController& progress, ReceiverService& receiver,
                         QStringList names, bool terminal, QObject* parent = nullptr);

    // Ends the line being redrawn, before other output.
    void finishLine();

private:
    void onRowChanged(int row);
    void onFileFinished(int index, bool received, const QString& path, const QString& reason);
    void redraw();
    QString nameOf(int row) const;
    // The progress line of `row`, at most `columns` - 1 columns wide.
    QString barLine(int row, int columns) const;

    PercentageController& m_progress;
    QStringList m_names;
    bool m_terminal;
    int m_current = -1;
    bool m_lineOpen = false;
    bool m_reconnecting = false; // the current file is being tried again
    QElapsedTimer m_fileClock;   // since the current file started
    QTimer m_redrawTimer;
};

} // namespace dravnel::cli
