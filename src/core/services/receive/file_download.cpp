#include "services/receive/file_download.h"

#include "services/files/file_errors.h"
#include "services/http/peer_request.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <filesystem>
#include <optional>

namespace dravnel {

namespace {

// Enough of a refusal to say what the sender meant.
constexpr qsizetype kMaxRefusalBytes = 512;

bool isFileAnswer(const QNetworkReply* reply) {
    // The sender labels file bodies "application/octet-stream"; every message it writes instead
    // of a file (a wrong code, a vanished file) is plain text.
    const QByteArray type = reply->rawHeader("Content-Type");
    const qsizetype end = type.indexOf(';');
    const QByteArray mime = (end < 0 ? type : type.left(end)).trimmed().toLower();
    return mime == "application/octet-stream";
}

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

std::optional<ContentRange> parseContentRange(const QByteArray& value) {
    const QByteArray text = value.trimmed();
    if (!text.startsWith("bytes "))
        return std::nullopt;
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

} // namespace

FileDownload::FileDownload(const QUrl& url, const QString& path, int idleTimeoutMs, QObject* parent)
    : QObject(parent)
    , m_url(url)
    , m_path(path)
    , m_partPath(partPath(path))
    , m_file(m_partPath)
    , m_idleTimeoutMs(idleTimeoutMs) {
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        retryOrFail(
            QStringLiteral("no data from the sender for %1 s").arg(m_idleTimeoutMs / 1000.0));
    });
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &FileDownload::request);
}

FileDownload::~FileDownload() {
    if (!m_done && m_file.isOpen()) {
        // Destroyed mid-way (the program is ending): leave no partial file behind.
        dropReply();
        m_file.close();
        QFile::remove(m_partPath);
        QFile::remove(m_path);
    }
}

void FileDownload::start() {
    const QFileInfo part(m_partPath);
    bool opened = false;
    if (m_resumeExisting && part.isFile() && !part.isSymLink()) {
        opened =
            m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) && m_file.seek(m_file.size());
        m_received = opened ? m_file.size() : 0;
    } else {
        // Never over something already there (someone's file, a planted link): the reserved
        // name was chosen with its ".part" free.
        opened = m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    }
    m_ownsPart = opened;
    if (!opened) {
        const QString reason = files::errorText(m_file);
        QTimer::singleShot(0, this, [this, reason] {
            fail(QStringLiteral("cannot write %1: %2").arg(m_partPath, reason));
        });
        return;
    }
    m_buffer.resize(kReadBufferBytes);
    request();
}

void FileDownload::request() {
    if (m_done)
        return;
    m_refused = false;
    m_refusal.clear();
    m_refusalStatus = 0;
    m_discard = false;
    m_alreadyWhole = false;
    m_requestedFrom = m_received;
    QNetworkRequest request(m_url);
    // The body is stored exactly as sent; no transparent decompression.
    request.setRawHeader("Accept-Encoding", "identity");
    if (m_requestedFrom > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_requestedFrom) + '-');
    m_reply = peerNetwork().get(request);
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &FileDownload::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownload::onFinished);
    m_idleTimer.start(m_idleTimeoutMs);
}

void FileDownload::cancel() {
    fail(QStringLiteral("the download was cancelled"), true);
}

void FileDownload::onMetaData() {
    if (m_done || !m_reply || m_discard)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto range = parseContentRange(m_reply->rawHeader("Content-Range"));
    // Aborting from inside this signal would upset the HTTP client: an answer that cannot be
    // used is drained and the next request made from the event loop.
    const auto startOverLater = [this] {
        m_discard = true;
        QTimer::singleShot(0, this, &FileDownload::startOver);
    };
    if (status == 416 && m_requestedFrom > 0) {
        // Asked from the end of the file: the kept part already holds all of it, if the
        // sender's file still has that length.
        if (range && range->total == m_requestedFrom && (m_total < 0 || m_total == range->total)) {
            m_alreadyWhole = true;
            m_total = range->total;
        } else {
            startOverLater();
        }
        return;
    }
    // Whatever else is not a file is read (a little of it) and the download fails when it ends.
    if (status < 200 || status > 299) {
        m_refused = true;
        m_refusalStatus = status;
        return;
    }
    m_refused = !isFileAnswer(m_reply);
    if (m_refused)
        return;
    if (status == 206) {
        // Only the part asked for, of a file of the length seen before, may be appended.
        if (!range || range->first != m_requestedFrom ||
            (m_total >= 0 && range->total != m_total)) {
            startOverLater();
            return;
        }
        m_total = range->total;
        return;
    }
    bool known = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    m_total = known && length >= 0 ? length : -1;
    if (m_requestedFrom > 0 && !truncatePart()) // the whole file again: start over
        fail(QStringLiteral("cannot write %1: %2").arg(m_partPath, files::errorText(m_file)));
}

void FileDownload::onReadyRead() {
    if (m_done || !m_reply)
        return;
    m_idleTimer.start(m_idleTimeoutMs);
    if (m_discard || m_alreadyWhole) {
        m_reply->readAll();
        return;
    }
    if (m_refused) {
        m_refusal += m_reply->read(kMaxRefusalBytes - m_refusal.size());
        if (m_refusal.size() >= kMaxRefusalBytes)
            onFinished();
        return;
    }
    bool wrote = false;
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const qint64 got = m_reply->read(m_buffer.data(), m_buffer.size());
        if (got <= 0)
            break;
        if (m_file.write(m_buffer.constData(), got) != got) {
            fail(QStringLiteral("cannot write %1: %2").arg(m_partPath, files::errorText(m_file)));
            return;
        }
        m_received += got;
        wrote = true;
    }
    if (wrote)
        Q_EMIT progress(m_received, m_total);
}

void FileDownload::onFinished() {
    if (m_done || !m_reply || m_discard)
        return;
    if (m_alreadyWhole) {
        Q_EMIT progress(m_received, m_total);
        succeed();
        return;
    }
    if (m_refused && m_refusalStatus != 0) {
        fail(QStringLiteral("the sender answered with status %1").arg(m_refusalStatus));
        return;
    }
    if (m_refused) {
        m_refusal += m_reply->read(kMaxRefusalBytes - m_refusal.size());
        QString message = QString::fromUtf8(m_refusal).simplified();
        for (QChar& c : message) {
            if (!c.isPrint())
                c = QLatin1Char('?');
        }
        fail(QStringLiteral("the sender sent a message instead of the file: %1").arg(message));
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        onReadyRead(); // keep what did arrive
        if (!m_done)
            retryOrFail(m_reply ? m_reply->errorString() : QString());
        return;
    }
    onReadyRead();
    if (m_done)
        return;
    if (m_total >= 0 && m_received != m_total) {
        retryOrFail(QStringLiteral("the connection ended after %1 of %2 bytes")
                        .arg(m_received)
                        .arg(m_total));
        return;
    }
    succeed();
}

void FileDownload::retryOrFail(const QString& reason) {
    if (m_done)
        return;
    m_idleTimer.stop();
    dropReply();
    if (m_try >= m_retryWaits.size()) {
        fail(reason);
        return;
    }
    const int wait = m_retryWaits.at(m_try++);
    Q_EMIT reconnecting(m_try, wait, reason);
    m_retryTimer.start(wait);
}

void FileDownload::startOver() {
    if (m_done)
        return;
    dropReply();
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
    return m_file.resize(0) && m_file.seek(0);
}

void FileDownload::succeed() {
    m_done = true;
    m_idleTimer.stop();
    m_retryTimer.stop();
    dropReply();
    m_file.close();
    QString reason;
    if (m_file.error() != QFileDevice::NoError) {
        reason = QStringLiteral("cannot write %1: %2").arg(m_partPath, files::errorText(m_file));
    } else {
        // Over the empty file that reserved the name; the rename is atomic, so the final name
        // never holds a partial file.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(m_partPath.toStdU16String()),
                                std::filesystem::path(m_path.toStdU16String()), error);
        if (error) {
            reason = QStringLiteral("cannot rename %1: %2")
                         .arg(m_partPath, QString::fromLocal8Bit(error.message()));
        }
    }
    if (!reason.isEmpty()) {
        QFile::remove(m_partPath);
        QFile::remove(m_path);
        Q_EMIT finished(false, false, reason);
        return;
    }
    Q_EMIT finished(true, false, QString());
}

void FileDownload::fail(const QString& reason, bool cancelled) {
    if (m_done)
        return;
    m_done = true;
    m_idleTimer.stop();
    m_retryTimer.stop();
    dropReply();
    const bool keep = m_keepPartOnFailure && !cancelled && !m_refused && m_received > 0;
    if (m_file.isOpen())
        m_file.close();
    if (!keep) {
        if (m_ownsPart)
            QFile::remove(m_partPath);
        QFile::remove(m_path);
    }
    Q_EMIT finished(false, cancelled, reason);
}

void FileDownload::dropReply() {
    dravnel::dropReply(m_reply, this);
}

} // namespace dravnel
