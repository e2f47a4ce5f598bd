#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>

namespace dravnel {
class PercentageController;
class ReceiverService;
} // namespace dravnel

namespace dravnel::cli {

// The files of a transfer as JSON lines ("receive --json"): "start" when a file begins, "progress"
// at most a few times a second and once more when it has arrived, "end" with its status and
// saved path.
class JsonProgress : public QObject {
    Q_OBJECT
public:
    JsonProgress(PercentageController& progress, ReceiverService& receiver, QStringList names,
                 QObject* parent = nullptr);

private:
    void onRowChanged(int row);
    void onFileFinished(int index, bool received, const QString& path, const QString& reason);

    PercentageController& m_progress;
    QStringList m_names;
    QHash<int, QElapsedTimer> m_lastProgress; // per started file, since its last "progress"
};

} // namespace dravnel::cli
