#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

namespace dravnel {
class BrowserUploadService;
}

namespace dravnel::cli {

// Shows the uploads of browser visitors on standard error as the receiver shows its files: a
// line when a file starts and when it ends, and on a terminal the running file's percentage
// redrawn in place.
class BrowserUploadView : public QObject {
    Q_OBJECT
public:
    BrowserUploadView(BrowserUploadService& service, bool terminal, QObject* parent = nullptr);

    // Ends the line being redrawn, before other output.
    void finishLine();

private:
    struct Upload {
        QString name;
        qint64 size = 0;
        QElapsedTimer clock;
        int shownPercent = -1;
    };

    void onStarted(int id, const QString& visitor, const QString& fileName, qint64 size);
    void onProgress(int id, qint64 received, qint64 size);
    void onFinished(int id, bool ok, const QString& detail);

    bool m_terminal;
    bool m_lineOpen = false;
    QHash<int, Upload> m_uploads;
};

} // namespace dravnel::cli
