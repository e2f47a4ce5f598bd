#include "services/receive/file_download.h"

#include "services/http/peer_request.h"

#include <QNetworkReply>
#include <QNetworkRequest>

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

} // namespace

FileDownload::FileDownload(const QUrl& url, const QString& path, int idleTimeoutMs, QObject* parent)
    : QObject(parent)
    , m_url(url)
    , m_path(path)
    , m_file(path)
    , m_idleTimeoutMs(idleTimeoutMs) {
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("no data from the sender for %1 s").arg(m_idleTimeoutMs / 1000.0));
    });
}

FileDownload::~FileDownload() {
    if (!m_done && m_file.isOpen()) {
        // Destroyed mid-way (the program is ending): leave no partial file behind.
        dropReply();
        m_file.close();
        QFile::remove(m_path);
    }
}

void FileDownload::start() {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        const QString reason = m_file.errorString();
        QTimer::singleShot(0, this, [this, reason] {
            fail(QStringLiteral("cannot write %1: %2").arg(m_path, reason));
        });
        return;
    }
    QNetworkRequest request(m_url);
    // The body is stored exactly as sent; no transparent decompression.
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = peerNetwork().get(request);
    m_reply->setReadBufferSize(kReadBufferBytes);
    m_buffer.resize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &FileDownload::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownload::onFinished);
    m_idleTimer.start(m_idleTimeoutMs);
}

void FileDownload::cancel() {
    fail(QStringLiteral("the download was cancelled"), true);
}

void FileDownload::onMetaData() {
    if (m_done || !m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Whatever is not a file is read (a little of it) and the download fails when it ends;
    // aborting from inside this signal would upset the HTTP client.
    if (status < 200 || status > 299) {
        m_refused = true;
        m_refusalStatus = status;
        return;
    }
    m_refused = !isFileAnswer(m_reply);
    bool known = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    m_total = known && length >= 0 ? length : -1;
}

void FileDownload::onReadyRead() {
    if (m_done || !m_reply)
        return;
    m_idleTimer.start(m_idleTimeoutMs);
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
            fail(QStringLiteral("cannot write %1: %2").arg(m_path, m_file.errorString()));
            return;
        }
        m_received += got;
        wrote = true;
    }
    if (wrote)
        Q_EMIT progress(m_received, m_total);
}

void FileDownload::onFinished() {
    if (m_done || !m_reply)
        return;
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
        fail(m_reply->errorString());
        return;
    }
    onReadyRead();
    if (m_done)
        return;
    if (m_total >= 0 && m_received != m_total) {
        fail(QStringLiteral("the connection ended after %1 of %2 bytes")
                 .arg(m_received)
                 .arg(m_total));
        return;
    }
    succeed();
}

void FileDownload::succeed() {
    m_done = true;
    m_idleTimer.stop();
    dropReply();
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) {
        const QString reason = m_file.errorString();
        QFile::remove(m_path);
        Q_EMIT finished(false, false, QStringLiteral("cannot write %1: %2").arg(m_path, reason));
        return;
    }
    Q_EMIT finished(true, false, QString());
}

void FileDownload::fail(const QString& reason, bool cancelled) {
    if (m_done)
        return;
    m_done = true;
    m_idleTimer.stop();
    dropReply();
    if (m_file.isOpen()) {
        m_file.close();
        QFile::remove(m_path);
    }
    Q_EMIT finished(false, cancelled, reason);
}

void FileDownload::dropReply() {
    dravnel::dropReply(m_reply, this);
}

} // namespace dravnel
