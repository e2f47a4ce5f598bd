#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

namespace dravnel {

// Downloads one file from a sender into "PATH.part" beside its reserved final path, and renames
// it into place once the whole file has arrived. The body is written as it arrives through a
// 1 MiB read buffer, so memory stays flat whatever the file's size.
//
// When the connection breaks or stalls, it tries again by itself after growing waits, asking
// with a Range for the bytes it still lacks; a sender that answers with the whole file, or
// whose file changed length, is started over rather than spliced. A refused or cancelled
// download removes what it had written; one that failed every try keeps its ".part" when asked
// to, so a later attempt can continue from it.
class FileDownload : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;
    static constexpr int kDefaultIdleTimeoutMs = 30000;

    // Gives up on one try after `idleTimeoutMs` without a byte.
    FileDownload(const QUrl& url, const QString& path, int idleTimeoutMs = kDefaultIdleTimeoutMs,
                 QObject* parent = nullptr);
    ~FileDownload() override;

    // Where a file in progress is written.
    static QString partPath(const QString& path) { return path + QStringLiteral(".part"); }
    // The waits before each further try, in milliseconds; none means a single try.
    static QList<int> defaultRetryWaits() { return {1000, 2000, 4000, 8000, 16000}; }

    void setRetryWaits(QList<int> waitsMs) { m_retryWaits = std::move(waitsMs); }
    // Continue from the bytes of an existing ".part" instead of starting over.
    void setResumeExisting(bool resume) { m_resumeExisting = resume; }
    // Keep the ".part" (and the reserved path) when every try has failed.
    void setKeepPartOnFailure(bool keep) { m_keepPartOnFailure = keep; }

    // Opens the ".part" and sends the request.
    void start();
    // Ends the download as cancelled; `finished` follows at once.
    void cancel();

    QString path() const { return m_path; }
    qint64 received() const { return m_received; }
    // The length the sender announced; -1 when it gave none.
    qint64 total() const { return m_total; }
    // Where the answer under way started: the bytes of the part that were kept.
    qint64 requestedFrom() const { return m_requestedFrom; }
    // How many further tries have been made.
    int retries() const { return m_try; }

Q_SIGNALS:
    // After each piece of the body has been written: bytes so far and the file's whole length.
    void progress(qint64 received, qint64 total);
    // The connection broke or stalled; another try follows after `waitMs`.
    void reconnecting(int attempt, int waitMs, const QString& reason);
    // Emitted once. On failure `reason` says why.
    void finished(bool ok, bool cancelled, const QString& reason);

private:
    void request();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    // A failure that another try may mend.
    void retryOrFail(const QString& reason);
    void startOver();
    bool truncatePart();
    void fail(const QString& reason, bool cancelled = false);
    void succeed();
    void dropReply();

    QUrl m_url;
    QString m_path;
    QString m_partPath;
    QFile m_file;
    QPointer<QNetworkReply> m_reply;
    QTimer m_idleTimer;
    QTimer m_retryTimer;
    QByteArray m_buffer;
    QByteArray m_refusal; // the start of an answer that is not the file
    bool m_refused = false;
    bool m_discard = false;      // the answer under way is dropped for a fresh request
    bool m_alreadyWhole = false; // the kept ".part" turned out to hold the whole file
    int m_refusalStatus = 0;     // an HTTP status outside 200-299
    qint64 m_requestedFrom = 0;
    qint64 m_received = 0;
    qint64 m_total = -1;
    int m_idleTimeoutMs;
    QList<int> m_retryWaits = defaultRetryWaits();
    int m_try = 0;
    bool m_resumeExisting = false;
    bool m_keepPartOnFailure = false;
    bool m_ownsPart = false; // the ".part" is this download's to remove
    bool m_done = false;
};

} // namespace dravnel
