#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickImageProvider>
#include <QString>

namespace dravnel {

// The pictures that discovered senders sent as their avatars, decoded once and served to the
// views as "image://senderavatar/<key>". The bytes come from another device: anything that is
// not a picture of sensible size is refused, and large pictures are scaled down on decoding.
class SenderAvatars {
public:
    static constexpr const char* kProviderId = "senderavatar";
    static constexpr int kMaxSourceSide = 4096;
    static constexpr int kShownSide = 160;

    // Decodes `bytes` and keeps the picture; the image URL to show it, or an empty URL when the
    // bytes are no usable picture.
    static QUrl add(const QByteArray& bytes);
    static void remove(const QUrl& url);
    static QImage image(const QString& key);
    // The decoded picture, or a null image.
    static QImage decode(const QByteArray& bytes);
};

class SenderAvatarProvider : public QQuickImageProvider {
public:
    SenderAvatarProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace dravnel
