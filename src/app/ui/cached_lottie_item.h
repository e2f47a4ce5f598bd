#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace dravnel {

class FrameClock;
class LottieFrameRenderer;
class WindowPresence;

// A looping Lottie animation played from frames drawn once at this item's size (scaled to fit,
// centred): each tick copies a ready image instead of drawing every shape again, at the file's
// frame rate and never above 30 frames a second.
//
// Its frames follow the window's FrameClock, so that the animations of one window are drawn
// together. It plays only while `running` is true, the item is visible and its window can be seen
// (see WindowPresence); otherwise it stands still on its current frame and no timer runs. It draws
// the first frame as soon as it has a size and makes the rest only when it is first asked to
// play, so an animation that never plays costs one frame.
class CachedLottieItem : public QQuickPaintedItem {
    Q_OBJECT
    // A qrc: URL of a Lottie file.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    // True while frames follow each other.
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    // True once every frame of the loop is drawn.
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    // The frame shown, an index into the kept frames; -1 before the first is drawn.
    Q_PROPERTY(int currentFrame READ currentFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY readyChanged)
    // Frames shown per second while playing.
    Q_PROPERTY(qreal frameRate READ frameRate NOTIFY readyChanged)
    // A frame to stand still on whatever else holds (pictures of the window that come out alike
    // from run to run); -1 lets it play.
    Q_PROPERTY(int heldFrame READ heldFrame WRITE setHeldFrame NOTIFY heldFrameChanged)
public:
    explicit CachedLottieItem(QQuickItem* parent = nullptr);
    ~CachedLottieItem() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    bool isPlaying() const { return m_playing; }
    bool isReady() const;
    int currentFrame() const { return m_current; }
    int frameCount() const;
    qreal frameRate() const;
    int heldFrame() const { return m_held; }
    void setHeldFrame(int index);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void runningChanged();
    void playingChanged();
    void readyChanged();
    void currentFrameChanged();
    void heldFrameChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QSize wantedPixelSize() const;
    // Starts drawing the frames again when the wanted size or the file changed.
    void rebuild();
    void updatePlaying();
    void advance();
    void show(int index);
    void setTicking(bool ticking);
    void watchWindow(QQuickWindow* window);

    QUrl m_source;
    bool m_running = true;
    bool m_playing = false;
    std::unique_ptr<LottieFrameRenderer> m_renderer;
    // The frames at the size before, shown until the first frame at the new size is drawn.
    std::unique_ptr<LottieFrameRenderer> m_outgoing;
    QUrl m_builtSource;
    int m_current = -1;
    int m_held = -1;
    QPointer<FrameClock> m_clock;
    QMetaObject::Connection m_tickConnection;
    // Frames are counted from the one shown when playing started, by the time since.
    QElapsedTimer m_playTime;
    int m_playStart = 0;
    // A new size is drawn once it has held still for a moment (a window being resized).
    QTimer m_settle;
    QPointer<WindowPresence> m_presence;
    QMetaObject::Connection m_presenceConnection;
};

} // namespace dravnel
