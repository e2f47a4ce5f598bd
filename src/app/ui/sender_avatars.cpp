#include "ui/sender_avatars.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QUrl>

namespace dravnel {

namespace {

// The provider may be asked from Qt Quick's image loading thread.
QMutex g_mutex;
QHash<QString, QImage> g_images;
quint64 g_nextKey = 1;

} // namespace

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
    QMutexLocker lock(&g_mutex);
    const QString key = QString::number(g_nextKey++);
    g_images.insert(key, std::move(image));
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(kProviderId), key));
}

void SenderAvatars::remove(const QUrl& url) {
    if (url.scheme() != QLatin1String("image") || url.host() != QLatin1String(kProviderId))
        return;
    QMutexLocker lock(&g_mutex);
    g_images.remove(url.path().mid(1));
}

QImage SenderAvatars::image(const QString& key) {
    QMutexLocker lock(&g_mutex);
    return g_images.value(key);
}

SenderAvatarProvider::SenderAvatarProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage SenderAvatarProvider::requestImage(const QString& id, QSize* size,
                                          const QSize& requestedSize) {
    QImage image = SenderAvatars::image(id);
    if (size)
        *size = image.size();
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace dravnel
