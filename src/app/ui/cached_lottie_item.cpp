/*
 * Plays a Lottie loop from images a LottieFrameRenderer draws at the item's pixel size. Changes of
 * size, file, window or pixel ratio lead to rebuild(), which replaces the renderer and keeps the
 * old one in m_outgoing until the new first frame arrives. updatePlaying() weighs running,
 * visibility, window presence, the held frame and the frame count to decide whether advance() is
 * hooked to the window's FrameClock. advance() picks a frame from the time since play began,
 * show() stores it and asks for a repaint, and paint() centres that frame in the item.
 */
#include "ui/cached_lottie_item.h"

#include "ui/frame_clock.h"
#include "ui/lottie_frame_renderer.h"
#include "ui/window_presence.h"

#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

namespace dravnel {

namespace {
// How long a new size or pixel ratio must hold before frames are drawn again; each change restarts
// the single-shot timer.
constexpr int kSettleMs = 150;
}

CachedLottieItem::CachedLottieItem(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &CachedLottieItem::rebuild);
    // Hiding the item stops its ticking; showing it may start it again.
    connect(this, &QQuickItem::visibleChanged, this, &CachedLottieItem::updatePlaying);
}

CachedLottieItem::~CachedLottieItem() {
    // Tells the clock to stop listening to this item before it goes.
    setTicking(false);
}

void CachedLottieItem::setSource(const QUrl& source) {
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    // Before componentComplete the first build waits, since componentComplete builds once with
    // every property set.
    if (isComponentComplete())
        rebuild();
}

void CachedLottieItem::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
    updatePlaying();
}

void CachedLottieItem::setHeldFrame(int index) {
    // Every negative value means not held, so -5 and -1 are the same and cause no change.
    index = std::max(-1, index);
    if (index == m_held)
        return;
    m_held = index;
    Q_EMIT heldFrameChanged();
    // A held index past the frames drawn so far is kept and shown once the renderer completes.
    if (m_held >= 0 && m_held < frameCount())
        show(m_held);
    updatePlaying();
}

bool CachedLottieItem::isReady() const {
    return m_renderer && m_renderer->isComplete();
}

int CachedLottieItem::frameCount() const {
    return isReady() ? int(m_renderer->frames().size()) : 0;
}

qreal CachedLottieItem::frameRate() const {
    return isReady() ? 1000.0 / m_renderer->frameIntervalMs() : 0;
}

void CachedLottieItem::componentComplete() {
    QQuickPaintedItem::componentComplete();
    rebuild();
}

void CachedLottieItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only a change of size matters; a move alone keeps the frames.
    if (newGeometry.size() == oldGeometry.size() || !isComponentComplete())
        return;
    // The first size is drawn at once; later ones once the size holds still.
    if (!m_renderer)
        rebuild();
    else
        m_settle.start();
}

void CachedLottieItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // A new window brings its own clock, presence and perhaps pixel ratio, so the frames are
        // drawn again.
        watchWindow(value.window);
        if (isComponentComplete())
            rebuild();
    } else if (change == ItemDevicePixelRatioHasChanged) {
        m_settle.start();
    }
}

void CachedLottieItem::watchWindow(QQuickWindow* window) {
    setTicking(false);
    // Clock and presence are per window; a null window gives neither, so nothing plays.
    m_clock = FrameClock::of(window);
    disconnect(m_presenceConnection);
    m_presence = WindowPresence::of(window);
    if (m_presence)
        m_presenceConnection = connect(m_presence, &WindowPresence::seenChanged, this,
                                       &CachedLottieItem::updatePlaying);
    updatePlaying();
}

QSize CachedLottieItem::wantedPixelSize() const {
    // Example: a 100×50 item in a window with ratio 1.5 wants 150×75 pixels; fractional products
    // are rounded.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
}

void CachedLottieItem::rebuild() {
    const QSize box = wantedPixelSize();
    QQmlEngine* engine = qmlEngine(this);
    // Frames that already match the size and file are kept, so a settle timeout at an unchanged
    // size costs nothing.
    if (m_renderer && m_renderer->box() == box && m_builtSource == m_source)
        return;
    if (m_builtSource != m_source)
        m_current = -1;
    // The old frames stay on screen until the first new one is drawn.
    if (m_renderer && !m_renderer->frames().isEmpty() && m_builtSource == m_source)
        m_outgoing = std::move(m_renderer);
    m_renderer.reset();
    m_builtSource = m_source;
    // Without an engine, a size, a file or a window nothing is drawn and the old frames go too;
    // frameCount is then 0, so updatePlaying stops any ticking.
    if (!engine || box.isEmpty() || m_source.isEmpty() || !window()) {
        m_outgoing.reset();
        updatePlaying();
        return;
    }
    m_renderer = std::make_unique<LottieFrameRenderer>(engine, m_source, box);
    LottieFrameRenderer* renderer = m_renderer.get();
    connect(renderer, &LottieFrameRenderer::frameAdded, this, [this](int index) {
        // Only frame 0 matters here: it replaces the old size's frames, and when the shown index
        // is unset or beyond the new loop it moves to 0.
        if (index == 0) {
            m_outgoing.reset();
            if (m_current < 0 || m_current >= m_renderer->plannedFrames()) {
                m_current = 0;
                Q_EMIT currentFrameChanged();
            }
            update();
        }
    });
    connect(renderer, &LottieFrameRenderer::completed, this, [this] {
        // ready, frameCount and frameRate change together here; a held frame can now show and play
        // can begin.
        Q_EMIT readyChanged();
        if (m_held >= 0 && m_held < frameCount())
            show(m_held);
        updatePlaying();
    });
    // ready reads false while the new frames are drawn.
    Q_EMIT readyChanged();
    renderer->start();
    updatePlaying();
}

void CachedLottieItem::updatePlaying() {
    const bool wanted = m_running && isVisible() && m_presence && m_presence->isSeen();
    // Every frame is asked for only once the animation could be seen moving; before that the
    // renderer draws just what start() makes.
    if (wanted && m_renderer)
        m_renderer->renderAll();
    // A held frame, a one-frame loop or a missing clock keeps it still even when wanted.
    const bool playing = wanted && m_held < 0 && frameCount() > 1 && m_clock;
    if (playing && !m_playing) {
        // Play resumes from the frame shown, or from 0 when none is yet.
        m_playStart = std::max(0, m_current);
        m_playTime.start();
    }
    setTicking(playing);
    if (playing != m_playing) {
        m_playing = playing;
        Q_EMIT playingChanged();
    }
}

void CachedLottieItem::setTicking(bool ticking) {
    // Whether m_tickConnection is set is the only record of ticking, so repeated calls do nothing.
    if (ticking == bool(m_tickConnection))
        return;
    if (ticking) {
        // Called with true only from updatePlaying, which requires a clock.
        m_tickConnection = connect(m_clock, &FrameClock::tick, this, &CachedLottieItem::advance);
        m_clock->listen(this);
    } else {
        disconnect(m_tickConnection);
        m_tickConnection = {};
        // The clock may already be gone, as the QPointer then reads null.
        if (m_clock)
            m_clock->stopListening(this);
    }
}

void CachedLottieItem::advance() {
    const int count = frameCount();
    if (count == 0)
        return;
    // To the nearest frame, so that a beat that comes a little early does not skip one.
    const qint64 elapsed = m_playTime.elapsed();
    const qint64 interval = m_renderer->frameIntervalMs();
    // Example: 33 ms frames, a start of 5, 20 frames. At 80 ms, (80 + 16) / 33 = 2 gives frame 7;
    // at 600 ms, 616 / 33 = 18 and (5 + 18) % 20 gives frame 3.
    show(int((m_playStart + (elapsed + interval / 2) / interval) % count));
}

void CachedLottieItem::show(int index) {
    // The same index sends no signal and asks for no repaint.
    if (index == m_current)
        return;
    m_current = index;
    Q_EMIT currentFrameChanged();
    update();
}

void CachedLottieItem::paint(QPainter* painter) {
    // While a rebuild is pending, the previous size's frames are painted.
    const LottieFrameRenderer* renderer = m_outgoing ? m_outgoing.get() : m_renderer.get();
    if (!renderer)
        return;
    const QList<LottieFrameRenderer::Frame>& frames = renderer->frames();
    // While the rest is being drawn, the first frame stands for all of them.
    const int index = m_current >= 0 && m_current < frames.size() ? m_current : 0;
    if (index >= frames.size() || frames.at(index).image.isNull())
        return;
    const LottieFrameRenderer::Frame& frame = frames.at(index);
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Frames are in device pixels, so dividing by the ratio gives item units; the whole frame box
    // is centred and each image is placed at its offset inside that box.
    const QSizeF whole = QSizeF(renderer->frameSize()) / ratio;
    const QPointF origin((width() - whole.width()) / 2, (height() - whole.height()) / 2);
    painter->drawImage(
        QRectF(origin + QPointF(frame.offset) / ratio, QSizeF(frame.image.size()) / ratio),
        frame.image);
}

} // namespace dravnel
