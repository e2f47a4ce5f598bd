#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>

namespace dravnel {

// The pictures that discovered senders sent as their avatars, decoded once and served to the
// views as "image://senderavatar/<key>". The bytes come from another device: anything that is
// not a picture of sensible size is refused, and large pictures are scaled down on decoding.
// One set for the program (AppServices); the views' image provider reads it, maybe from Qt
// Quick's image loading thread, so every access holds its mutex.
class SenderAvatars {
public:
    static constexpr const char* kProviderId = "senderavatar";
    static constexpr int kMaxSourceSide = 4096;
    static constexpr int kShownSide = 160;

    // Decodes `bytes` and keeps the picture; the image URL to show it, or an empty URL when the
    // bytes are no usable picture.
    QUrl add(const QByteArray& bytes);
    void remove(const QUrl& url);
    QImage image(const QString& key) const;
    // The decoded picture, or a null image.
    static QImage decode(const QByteArray& bytes);

private:
    mutable QMutex m_mutex;
    QHash<QString, QImage> m_images;
    quint64 m_nextKey = 1;
};

class SenderAvatarProvider : public QQuickImageProvider {
public:
    explicit SenderAvatarProvider(const SenderAvatars& avatars);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    const SenderAvatars& m_avatars;
};

} // namespace dravnel
