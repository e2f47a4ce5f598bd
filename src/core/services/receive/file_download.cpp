/*
 * Downloads one file over a PeerExchange into the part file, driven by the head, body, end and
 * failed handlers that request() installs for each try. onHead decides for each answer whether to
 * append, start over, treat the kept part as already whole, or read a refusal. onBody writes each
 * piece and counts it, and onEnd checks the length before finishing. Broken or stalled tries go
 * through retryOrFail, which waits and calls request() again from m_received. Every ending passes
 * through succeed or fail, which set m_done so that later handler calls and timers do nothing, and
 * `finished` is emitted once.
 */
#include "services/receive/file_download.h"

#include "services/files/file_errors.h"
#include "services/http/peer_exchange.h"

#include <QFileInfo>
#include <optional>

namespace dravnel {

namespace {

// Enough of a refusal to say what the sender meant.
constexpr qsizetype kMaxRefusalBytes = 512;

// A missing header gives an empty type and so false; "Application/Octet-Stream; charset=x" is cut
// at ';', trimmed and lowered, and matches.
bool isFileAnswer(const http::ResponseHead& head) {
    // The sender labels file bodies "application/octet-stream"; every message it writes instead
    // of a file (a wrong code, a vanished file) is plain text.
    const QByteArray type = head.header("Content-Type");
    const qsizetype end = type.indexOf(';');
    const QByteArray mime = (end < 0 ? type : type.left(end)).trimmed().toLower();
    return mime == "application/octet-stream";
}

// Only non-negative integers are accepted: " 12" gives 12, while "-3" and "abc" give nullopt.
std::optional<qint64> parseCount(const QByteArray& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

// "bytes FIRST-LAST/TOTAL" or, for a range beyond the file, "bytes */TOTAL" (first -1).
struct ContentRange {
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1;
};

// Example: "bytes 100-199/1000" gives first 100, last 199, total 1000. A range whose last byte
// lies before its first or at or past the total is rejected, and so is one with an empty first
// number (dash at 0).
std::optional<ContentRange> parseContentRange(const QByteArray& value) {
    const QByteArray text = value.trimmed();
    if (!text.startsWith("bytes "))
        return std::nullopt;
    // Skips the six characters of "bytes ".
    const QByteArray rangeText = text.mid(6).trimmed();
    const qsizetype slash = rangeText.indexOf('/');
    if (slash < 0)
        return std::nullopt;
    ContentRange range;
    const auto total = parseCount(rangeText.mid(slash + 1));
    if (!total)
        return std::nullopt;
    range.total = *total;
    const QByteArray span = rangeText.left(slash);
    if (span == "*")
        return range;
    const qsizetype dash = span.indexOf('-');
    const auto first = dash > 0 ? parseCount(span.left(dash)) : std::nullopt;
    const auto last = dash > 0 ? parseCount(span.mid(dash + 1)) : std::nullopt;
    if (!first || !last || *last < *first || *last >= range.total)
        return std::nullopt;
    range.first = *first;
    range.last = *last;
    return range;
}

// What a file is asked for with: the body exactly as sent (no transparent decompression), and
// from `from` on when some of it is here already.
PeerExchange::Headers requestHeaders(qint64 from) {
    // With from 0 no Range is sent; with from 500 it is "bytes=500-", which is open-ended up to
    // the file's end.
    PeerExchange::Headers headers = {{"Accept-Encoding", "identity"}};
    if (from > 0)
        headers.append({QByteArrayLiteral("Range"), "bytes=" + QByteArray::number(from) + '-'});
    return headers;
}

} // namespace

FileDownload::FileDownload(PeerNetwork& network, const QUrl& url, const QString& path,
                           int idleTimeoutMs, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_url(url)
    , m_path(path)
    , m_partPath(partPath(path))
    , m_file(m_partPath)
    , m_idleTimeoutMs(idleTimeoutMs) {
    // Single shot and restarted on every head and body piece, so it fires only after a whole
    // timeout with nothing arriving.
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        retryOrFail(
            QStringLiteral("no data from the sender for %1 s").arg(m_idleTimeoutMs / 1000.0));
    });
    m_retryTimer.setSingleShot(true);
    // Each retry resends from m_received, so bytes already written are not asked for again.
    connect(&m_retryTimer, &QTimer::timeout, this, &FileDownload::request);
}

FileDownload::~FileDownload() {
    // After succeed or fail the file is already closed, so this runs only for a download still
    // under way.
    if (!m_done && m_file.isOpen()) {
        // Destroyed mid-way (the program is ending): leave no partial file behind.
        dropExchange();
        m_file.close();
        QFile::remove(m_partPath);
    }
}

void FileDownload::start() {
    const QFileInfo part(m_partPath);
    bool opened = false;
    // Only a regular file that is not a symlink is continued; seeking to its end makes writes
    // append, and its size becomes the point the first request asks from.
    if (m_resumeExisting && part.isFile() && !part.isSymLink()) {
        opened =
            m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) && m_file.seek(m_file.size());
        m_received = opened ? m_file.size() : 0;
    } else {
        opened = files::openPartForWriting(m_file);
    }
    // fail removes the part only when this download opened it.
    m_ownsPart = opened;
    if (!opened) {
        const QString reason = files::errorText(m_file);
        // Deferred to the event loop so that `finished` is not emitted from within start().
        QTimer::singleShot(0, this, [this, reason] {
            fail(QStringLiteral("cannot write %1: %2").arg(m_partPath, reason));
        });
        return;
    }
    request();
}

void FileDownload::request() {
    if (m_done)
        return;
    m_refused = false;
    m_refusal.clear();
    m_refusalStatus = 0;
    m_alreadyWhole = false;
    // The point this try's answer is checked against in onHead.
    m_requestedFrom = m_received;
    PeerExchange::Handlers handlers;
    handlers.head = [this](const http::ResponseHead& head) { return onHead(head); };
    handlers.body = [this](QByteArrayView piece) { return onBody(piece); };
    handlers.end = [this] { onEnd(); };
    handlers.failed = [this](const QString& reason) { retryOrFail(reason); };
    PeerExchange* adopted = m_adopted.data();
    m_adopted = nullptr;
    // An adopted exchange asked for the whole file with no Range, so it can serve only a request
    // from byte 0.
    if (adopted && m_requestedFrom == 0) {
        adopted->setParent(this);
        adopted->setHandlers(std::move(handlers));
        m_exchange = adopted;
    } else {
        if (adopted)
            adopted->deleteLater(); // not the request this download needs
        m_exchange = PeerExchange::start(m_network, "GET", m_url, requestHeaders(m_requestedFrom),
                                         std::move(handlers), this);
    }
    // Also covers the wait for the answer's head.
    m_idleTimer.start(m_idleTimeoutMs);
}

void FileDownload::adopt(PeerExchange* exchange) {
    m_adopted = exchange;
}

PeerExchange* FileDownload::requestAhead(PeerNetwork& network, const QUrl& url,
                                         std::function<void()> spoiled, QObject* parent) {
    // Until a download adopts it, any sign of the answer ends it: nobody would read it.
    auto spoil = std::make_shared<std::function<void()>>(std::move(spoiled));
    PeerExchange::Handlers handlers;
    handlers.head = [spoil](const http::ResponseHead&) {
        if (*spoil)
            (*spoil)();
        return false;
    };
    handlers.failed = [spoil](const QString&) {
        if (*spoil)
            (*spoil)();
    };
    return PeerExchange::start(network, "GET", url, requestHeaders(0), std::move(handlers), parent);
}

void FileDownload::cancel() {
    // cancelled makes fail remove the part whatever the keep setting.
    fail(QStringLiteral("the download was cancelled"), true);
}

bool FileDownload::onHead(const http::ResponseHead& head) {
    m_idleTimer.start(m_idleTimeoutMs);
    const auto range = parseContentRange(head.header("Content-Range"));
    if (head.status == 416 && m_requestedFrom > 0) {
        // Asked from the end of the file: the kept part already holds all of it, if the
        // sender's file still has that length.
        if (range && range->total == m_requestedFrom && (m_total < 0 || m_total == range->total)) {
            m_alreadyWhole = true;
            m_total = range->total;
            return true;
        }
        startOver();
        return false;
    }
    // m_refused makes fail remove the part even when parts are kept on failure.
    if (head.status < 200 || head.status > 299) {
        m_refused = true;
        fail(QStringLiteral("the sender answered with status %1").arg(head.status));
        return false;
    }
    // A message in place of the file is read (a little of it) to say what the sender meant.
    m_refused = !isFileAnswer(head);
    if (m_refused)
        return true;
    // Example: asked from 500 of 1000 bytes, "bytes 500-999/1000" is appended; "bytes 0-999/1000"
    // starts over.
    if (head.status == 206) {
        // Only the part asked for, of a file of the length seen before, may be appended.
        if (!range || range->first != m_requestedFrom ||
            (m_total >= 0 && range->total != m_total)) {
            startOver();
            return false;
        }
        m_total = range->total;
        return true;
    }
    // A plain 200 carries the whole file, whose length may be -1 when unannounced; a part with
    // kept bytes is emptied so the body is written from its start.
    m_total = head.contentLength;
    if (m_requestedFrom > 0 && !truncatePart()) { // the whole file again: start over
        fail(QStringLiteral("cannot write %1: %2").arg(m_partPath, files::errorText(m_file)));
        return false;
    }
    return true;
}

bool FileDownload::onBody(QByteArrayView piece) {
    m_idleTimer.start(m_idleTimeoutMs);
    // The body of a 416 is not file data.
    if (m_alreadyWhole)
        return true;
    if (m_refused) {
        // Takes at most the room left below kMaxRefusalBytes; once full, the download fails with
        // the text gathered so far.
        m_refusal += piece.first(std::min(piece.size(), kMaxRefusalBytes - m_refusal.size()));
        if (m_refusal.size() < kMaxRefusalBytes)
            return true;
        failRefused();
        return false;
    }
    // A short write ends the download without further tries.
    if (m_file.write(piece.data(), piece.size()) != piece.size()) {
        fail(QStringLiteral("cannot write %1: %2").arg(m_partPath, files::errorText(m_file)));
        return false;
    }
    m_received += piece.size();
    Q_EMIT progress(m_received, m_total);
    // A progress listener may have ended the download; returning false stops the reading.
    return !m_done;
}

void FileDownload::onEnd() {
    if (m_done)
        return;
    if (m_alreadyWhole) {
        Q_EMIT progress(m_received, m_total);
        succeed();
        return;
    }
    if (m_refused) {
        failRefused();
        return;
    }
    // With an unknown total any clean end counts as complete. Example: total 1000, received 600,
    // so another try asks from 600.
    if (m_total >= 0 && m_received != m_total) {
        retryOrFail(QStringLiteral("the connection ended after %1 of %2 bytes")
                        .arg(m_received)
                        .arg(m_total));
        return;
    }
    // Listeners of answerArrived may delete or end this download, so both are checked before
    // succeeding.
    const QPointer<FileDownload> self(this);
    Q_EMIT answerArrived();
    if (self && !m_done)
        succeed();
}

void FileDownload::failRefused() {
    QString message = QString::fromUtf8(m_refusal).simplified();
    // Non-printable characters become '?' so the sender's text cannot disturb the message.
    for (QChar& c : message) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    fail(QStringLiteral("the sender sent a message instead of the file: %1").arg(message));
}

void FileDownload::retryOrFail(const QString& reason) {
    if (m_done)
        return;
    m_idleTimer.stop();
    dropExchange();
    // m_try is not reset between tries, so the waits count across the whole download; with five
    // waits the sixth failure is final. Example: m_try 0 waits 1000 ms and reports attempt 1.
    if (m_try >= m_retryWaits.size()) {
        fail(reason);
        return;
    }
    const int wait = m_retryWaits.at(m_try++);
    Q_EMIT reconnecting(m_try, wait, reason);
    m_retryTimer.start(wait);
}

// Starting over does not use up a retry.
void FileDownload::startOver() {
    if (m_done)
        return;
    dropExchange();
    if (!truncatePart()) {
        fail(QStringLiteral("cannot write %1: %2").arg(m_partPath, files::errorText(m_file)));
        return;
    }
    m_total = -1; // the sender's file changed: its new length is learnt afresh
    request();
}

bool FileDownload::truncatePart() {
    m_received = 0;
    m_requestedFrom = 0;
    // Also clears the counters, so the next request carries no Range.
    return m_file.resize(0) && m_file.seek(0);
}

void FileDownload::succeed() {
    m_done = true;
    m_idleTimer.stop();
    m_retryTimer.stop();
    dropExchange();
    m_file.close();
    // Closing can still report a write error; the incomplete file is then removed rather than
    // moved into place.
    if (m_file.error() != QFileDevice::NoError) {
        const QString reason =
            QStringLiteral("cannot write %1: %2").arg(m_partPath, files::errorText(m_file));
        QFile::remove(m_partPath);
        Q_EMIT finished(false, false, reason);
        return;
    }
    const Result<QString> placed = files::movePartIntoPlace(m_path);
    if (!placed) {
        QFile::remove(m_partPath);
        Q_EMIT finished(false, false, placed.error());
        return;
    }
    // movePartIntoPlace may choose another free name, which path() then reports.
    m_path = *placed;
    Q_EMIT finished(true, false, QString());
}

void FileDownload::fail(const QString& reason, bool cancelled) {
    if (m_done)
        return;
    m_done = true;
    m_idleTimer.stop();
    m_retryTimer.stop();
    dropExchange();
    // Kept only for a failure that another attempt could continue: not cancelled, not refused, and
    // with bytes already written.
    const bool keep = m_keepPartOnFailure && !cancelled && !m_refused && m_received > 0;
    if (m_file.isOpen())
        m_file.close();
    if (!keep && m_ownsPart)
        QFile::remove(m_partPath);
    Q_EMIT finished(false, cancelled, reason);
}

void FileDownload::dropExchange() {
    // An adopted exchange that was never read is deleted without being aborted.
    if (PeerExchange* adopted = m_adopted.data()) {
        m_adopted = nullptr;
        adopted->deleteLater();
    }
    // Not deleted here: this may run inside one of the exchange's own handlers.
    if (PeerExchange* exchange = m_exchange.data()) {
        m_exchange = nullptr;
        exchange->abort();
        exchange->deleteLater();
    }
}

} // namespace dravnel
