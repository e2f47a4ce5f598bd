/*
 * Decodes avatar bytes into images kept under increasing numeric keys in a mutex-guarded hash,
 * hands out image URLs naming those keys, and serves the images back to Qt Quick by key.
 */
#include "ui/sender_avatars.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QUrl>

namespace dravnel {

QImage SenderAvatars::decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    // Only the formats avatars come in: a stranger's bytes never reach the SVG reader or the
    // other plugins that happen to be installed.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format != "png" && format != "jpeg")
        return {};
    QImageReader reader(&buffer, format);
    // The size comes from the image header, so an oversized source is refused before its pixels
    // are decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSourceSide || size.height() > kMaxSourceSide)
        return {};
    if (size.width() > kShownSide || size.height() > kShownSide)
        reader.setScaledSize(size.scaled(kShownSide, kShownSide, Qt::KeepAspectRatio));
    return reader.read();
}

QUrl SenderAvatars::add(const QByteArray& bytes) {
    QImage image = decode(bytes);
    if (image.isNull())
        return {};
    const QMutexLocker lock(&m_mutex);
    // Keys are never reused, so a removed URL asked for again yields a null image.
    const QString key = QString::number(m_nextKey++);
    m_images.insert(key, std::move(image));
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(kProviderId), key));
}

void SenderAvatars::remove(const QUrl& url) {
    if (url.scheme() != QLatin1String("image") || url.host() != QLatin1String(kProviderId))
        return;
    const QMutexLocker lock(&m_mutex);
    m_images.remove(url.path().mid(1));
}

QImage SenderAvatars::image(const QString& key) const {
    const QMutexLocker lock(&m_mutex);
    return m_images.value(key);
}

SenderAvatarProvider::SenderAvatarProvider(const SenderAvatars& avatars)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_avatars(avatars) {}

QImage SenderAvatarProvider::requestImage(const QString& id, QSize* size,
                                          const QSize& requestedSize) {
    QImage image = m_avatars.image(id);
    // Reports the stored size, before any scaling to the requested size.
    if (size)
        *size = image.size();
    // Scales only when a non-empty size was requested, keeping the aspect ratio.
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace dravnel
