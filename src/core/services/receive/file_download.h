#pragma once

#include "services/files/part_file.h"
#include "services/http/http_response_parser.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace dravnel {

class PeerExchange;
class PeerNetwork;

// Downloads one file from a sender into "PATH.part" (which holds the name, see files::partPathOf)
// and moves it into place once the whole file has arrived. The body is written as it is read from
// the connection, so memory stays flat whatever the file's size.
//
// When the connection breaks or stalls, it tries again by itself after growing waits, asking
// with a Range for the bytes it still lacks; a sender that answers with the whole file, or
// whose file changed length, is started over rather than spliced. A refused or cancelled
// download removes what it had written; one that failed every try keeps its ".part" when asked
// to, so a later attempt can continue from it.
class FileDownload : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIdleTimeoutMs = 30000;

    // Asks over `network` (which outlives the download); gives up on one try after
    // `idleTimeoutMs` without a byte.
    FileDownload(PeerNetwork& network, const QUrl& url, const QString& path,
                 int idleTimeoutMs = kDefaultIdleTimeoutMs, QObject* parent = nullptr);
    ~FileDownload() override;

    // Where a file in progress is written.
    static QString partPath(const QString& path) { return files::partPathOf(path); }
    // The waits before each further try, in milliseconds; none means a single try.
    static QList<int> defaultRetryWaits() { return {1000, 2000, 4000, 8000, 16000}; }

    void setRetryWaits(QList<int> waitsMs) { m_retryWaits = std::move(waitsMs); }
    // Continue from the bytes of an existing ".part" instead of starting over.
    void setResumeExisting(bool resume) { m_resumeExisting = resume; }
    // Keep the ".part" when every try has failed.
    void setKeepPartOnFailure(bool keep) { m_keepPartOnFailure = keep; }

    // Sends the request for a whole file ahead of the download that will read its answer (see
    // adopt): the next file's request can be on its way while this one's is being recorded.
    // `spoiled` is called if anything of the answer arrives before it is adopted; the exchange
    // is then over.
    static PeerExchange* requestAhead(PeerNetwork& network, const QUrl& url,
                                      std::function<void()> spoiled, QObject* parent);
    // Reads the answer of `exchange` (from requestAhead for this URL, untouched so far) instead
    // of sending the first request; a download that resumes a part sends its own.
    void adopt(PeerExchange* exchange);

    // Opens the ".part" and sends the request.
    void start();
    // Ends the download as cancelled; `finished` follows at once.
    void cancel();

    // Where the file goes; once it has arrived, where it went (another free name beside it when
    // someone took this one meanwhile).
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
    // The whole answer has arrived; the file is about to be moved into place.
    void answerArrived();
    // The connection broke or stalled; another try follows after `waitMs`.
    void reconnecting(int attempt, int waitMs, const QString& reason);
    // Emitted once. On failure `reason` says why.
    void finished(bool ok, bool cancelled, const QString& reason);

private:
    void request();
    bool onHead(const http::ResponseHead& head);
    bool onBody(QByteArrayView piece);
    void onEnd();
    void failRefused();
    // A failure that another try may mend.
    void retryOrFail(const QString& reason);
    void startOver();
    bool truncatePart();
    void fail(const QString& reason, bool cancelled = false);
    void succeed();
    void dropExchange();

    PeerNetwork& m_network;
    QUrl m_url;
    QString m_path;
    QString m_partPath;
    QFile m_file;
    QPointer<PeerExchange> m_exchange;
    QPointer<PeerExchange> m_adopted;
    QTimer m_idleTimer;
    QTimer m_retryTimer;
    QByteArray m_refusal; // the start of an answer that is not the file
    bool m_refused = false;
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
