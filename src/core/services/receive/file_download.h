#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

namespace dravnel {

// Downloads one file from a sender straight into a local file: the body is written as it
// arrives through a 1 MiB read buffer, so memory stays flat whatever the file's size. A failed,
// refused, stalled or cancelled download removes what it had written.
class FileDownload : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;
    static constexpr int kDefaultIdleTimeoutMs = 30000;

    // Gives up after `idleTimeoutMs` without a byte.
    FileDownload(const QUrl& url, const QString& path, int idleTimeoutMs = kDefaultIdleTimeoutMs,
                 QObject* parent = nullptr);
    ~FileDownload() override;

    // Opens (truncating) the local file and sends the request.
    void start();
    // Ends the download as cancelled; `finished` follows at once.
    void cancel();

    QString path() const { return m_path; }
    qint64 received() const { return m_received; }
    // The length the sender announced; -1 when it gave none.
    qint64 total() const { return m_total; }

Q_SIGNALS:
    // After each piece of the body has been written: bytes so far and the announced length.
    void progress(qint64 received, qint64 total);
    // Emitted once. On failure `reason` says why, and the partial file is gone.
    void finished(bool ok, bool cancelled, const QString& reason);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(const QString& reason, bool cancelled = false);
    void succeed();
    void dropReply();

    QUrl m_url;
    QString m_path;
    QFile m_file;
    QPointer<QNetworkReply> m_reply;
    QTimer m_idleTimer;
    QByteArray m_buffer;
    QByteArray m_refusal; // the start of an answer that is not the file
    bool m_refused = false;
    int m_refusalStatus = 0; // an HTTP status outside 200-299
    qint64 m_received = 0;
    qint64 m_total = -1;
    int m_idleTimeoutMs;
    bool m_done = false;
};

} // namespace dravnel
