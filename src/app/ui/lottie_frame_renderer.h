#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QUrl>

class QQmlEngine;
class QQuickPaintedItem;

namespace dravnel {

// Rasterises a Lottie animation once, frame by frame, into images of a given pixel size, so that
// playing it again and again costs a copy per frame instead of drawing every path anew.
//
// Qt Lottie 6.4 has no public renderer; this drives a LottieAnimation that is never shown: it is
// moved to a frame (its render thread prepares that frame's shapes) and asked to paint into our
// own image. A frame that is not prepared yet paints nothing, and is asked again a moment later.
// Frames are made one per turn of the event loop, so the window stays responsive meanwhile.
//
// At most `kMaxFramesPerSecond` frames a second of the animation are kept (every second frame of
// a 60 fps file), and fewer when the frames of one loop would pass `kByteBudget`.
class LottieFrameRenderer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFramesPerSecond = 30;
    // Only the drawn part of a frame is kept (most of these animations leave much of their square
    // empty), with its place in the whole frame, in device pixels.
    struct Frame {
        QImage image;
        QPoint offset;
    };
    static constexpr qint64 kByteBudget = 24 * 1024 * 1024;

    // `engine` creates the hidden LottieAnimation; `source` is a qrc: URL; the images are as
    // large as the animation's shape allows inside `box` (device pixels).
    LottieFrameRenderer(QQmlEngine* engine, const QUrl& source, QSize box,
                        QObject* parent = nullptr);
    ~LottieFrameRenderer() override;

    // Makes the first frame only (a still picture) until `renderAll()` asks for the rest.
    void start();
    void renderAll();

    const QList<Frame>& frames() const { return m_frames; }
    QSize box() const { return m_box; }
    // The size of a whole frame in device pixels, known once the file has loaded.
    QSize frameSize() const { return m_imageSize; }
    // The frames one loop has, known once the file has loaded; 0 before.
    int plannedFrames() const { return m_plannedFrames; }
    // How long each kept frame is shown, in milliseconds.
    int frameIntervalMs() const { return m_intervalMs; }
    bool isComplete() const { return m_plannedFrames > 0 && m_frames.size() == m_plannedFrames; }

Q_SIGNALS:
    // A frame was added at `index` (0 is the still picture).
    void frameAdded(int index);
    void completed();
    // The file could not be loaded; no frame will come.
    void failed();

private:
    void step();
    bool prepare();
    void plan(int startFrame, int endFrame, int frameRate);
    void scheduleNext(int delayMs);
    // Paints the pending frame; false when its shapes were not ready yet.
    bool paintPending(QImage* image, QRect* drawn) const;

    QPointer<QQmlEngine> m_engine;
    QUrl m_source;
    QSize m_box;
    QSize m_imageSize;
    QQuickPaintedItem* m_animation = nullptr;
    QTimer m_next;
    QList<Frame> m_frames;
    qreal m_scale = 1;
    QSize m_naturalSize;
    int m_firstSourceFrame = 0;
    int m_sourceStep = 1;
    int m_plannedFrames = 0;
    int m_intervalMs = 1000 / kMaxFramesPerSecond;
    int m_attempts = 0;
    bool m_wantAll = false;
};

} // namespace dravnel
