#pragma once

#include "controllers/cancel_token.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <vector>

namespace dravnel {

// One row per file of the transfer; a change redraws only its own row.
class FileProgressModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    // What is happening to one file. It becomes words only where it is shown
    // (methods::getStatusWidget).
    enum class FileStatus { Waiting, Downloading, Downloaded, Cancelled };
    Q_ENUM(FileStatus)

    // The state of one file of the transfer being received.
    struct Row {
        double percentage = 0.0;
        bool isCancelled = false;
        bool isReceived = false;
        FileStatus fileStatus = FileStatus::Waiting;
        // Where the file was actually written; empty until an attempt has chosen its path.
        QString savedPath;
        // The connection broke and the download is about to try again.
        bool reconnecting = false;
    };

    enum Role {
        PercentageRole = Qt::UserRole + 1,
        IsCancelledRole,
        IsReceivedRole,
        FileStatusRole,
        SavedPathRole,
        ReconnectingRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Row& at(int row) const { return m_rows.at(size_t(row)); }
    int size() const { return int(m_rows.size()); }
    bool isValidRow(int row) const { return row >= 0 && row < size(); }

    void reset(int count);
    void setPercentage(int row, double value);
    void setCancelled(int row, bool value);
    void setReceived(int row, bool value);
    void setFileStatus(int row, FileStatus value);
    void setSavedPath(int row, const QString& value);
    void setReconnecting(int row, bool value);
    // Takes every field of `state` for `row` at once; one change names the fields that differ.
    void assign(int row, const Row& state);
    // The rows received, counted as they change rather than by walking every row.
    int receivedCount() const { return m_receivedCount; }

Q_SIGNALS:
    void countChanged();

private:
    template <typename T> void update(int row, T Row::*field, const T& value, Role role);

    std::vector<Row> m_rows;
    int m_receivedCount = 0;
};

using FileStatus = FileProgressModel::FileStatus;
using FileProgress = FileProgressModel::Row;

// Everything the receiving side shows about the files it downloads. One instance for the run.
class PercentageController : public QObject {
    Q_OBJECT
    Q_PROPERTY(dravnel::FileProgressModel* files READ files CONSTANT)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(double minSpeed READ minSpeed WRITE setMinSpeed NOTIFY minSpeedChanged)
    Q_PROPERTY(double maxSpeed READ maxSpeed WRITE setMaxSpeed NOTIFY maxSpeedChanged)
    Q_PROPERTY(
        QString estimatedTime READ estimatedTime WRITE setEstimatedTime NOTIFY estimatedTimeChanged)
    Q_PROPERTY(int totalTimeElapsed READ totalTimeElapsed WRITE setTotalTimeElapsed NOTIFY
                   totalTimeElapsedChanged)
    Q_PROPERTY(bool isFinished READ isFinished WRITE setIsFinished NOTIFY isFinishedChanged)
public:
    explicit PercentageController(QObject* parent = nullptr);

    FileProgressModel* files() { return &m_files; }
    const FileProgressModel* files() const { return &m_files; }

    double speed() const { return m_speed; }
    double minSpeed() const { return m_minSpeed; }
    double maxSpeed() const { return m_maxSpeed; }
    QString estimatedTime() const { return m_estimatedTime; }
    int totalTimeElapsed() const { return m_totalTimeElapsed; }
    bool isFinished() const { return m_isFinished; }

    void setSpeed(double value);
    void setMinSpeed(double value);
    void setMaxSpeed(double value);
    void setEstimatedTime(const QString& value);
    void setTotalTimeElapsed(int value);
    void setIsFinished(bool value);

    // Replaces the per-file lists with `filesCount` fresh rows: 0 %, not cancelled, not
    // received, waiting. Nothing else changes.
    Q_INVOKABLE void generatePercentageList(int filesCount);

    // The handle of the latest attempt at file `index`; null where no attempt has started.
    CancelTokenPtr cancelToken(int index) const;
    // Stores a fresh handle at `index`, growing the list as needed, and returns it.
    CancelTokenPtr newCancelToken(int index);

Q_SIGNALS:
    void speedChanged();
    void minSpeedChanged();
    void maxSpeedChanged();
    void estimatedTimeChanged();
    void totalTimeElapsedChanged();
    void isFinishedChanged();

private:
    FileProgressModel m_files;
    double m_speed = 0.0;
    double m_minSpeed = 0.0;
    double m_maxSpeed = 0.0;
    QString m_estimatedTime;
    int m_totalTimeElapsed = 0;
    bool m_isFinished = false;
    std::vector<CancelTokenPtr> m_cancelTokenList;
};

} // namespace dravnel
