#include "ui/lottie_frame_renderer.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace dravnel {

namespace {

// LottieAnimation.status values.
constexpr int kStatusReady = 2;
constexpr int kStatusError = 3;
// A frame whose shapes the render thread has not prepared is asked again after this many
// milliseconds, up to kMaxAttempts times; an empty frame is kept as it is after that.
constexpr int kRetryMs = 2;
constexpr int kMaxAttempts = 200;

// The smallest rectangle that holds every pixel that is not fully transparent; empty when none.
QRect inkRect(const QImage& image) {
    int top = -1;
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto inked = [](QRgb pixel) { return qAlpha(pixel) != 0; };
        const auto* first = std::find_if(line, line + image.width(), inked);
        if (first == line + image.width())
            continue;
        const auto last = std::find_if(std::make_reverse_iterator(line + image.width()),
                                       std::make_reverse_iterator(line), inked);
        left = std::min(left, int(first - line));
        right = std::max(right, int(last.base() - line) - 1);
        if (top < 0)
            top = y;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

LottieFrameRenderer::LottieFrameRenderer(QQmlEngine* engine, const QUrl& source, QSize box,
                                         QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_source(source)
    , m_box(box) {
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &LottieFrameRenderer::step);
}

LottieFrameRenderer::~LottieFrameRenderer() {
    delete m_animation;
}

void LottieFrameRenderer::start() {
    if (!m_engine || m_box.isEmpty()) {
        Q_EMIT failed();
        return;
    }
    QQmlComponent component(m_engine);
    component.setData("import Qt.labs.lottieqt\nLottieAnimation { autoPlay: false }", QUrl());
    QObject* created = component.createWithInitialProperties({{"source", m_source}});
    m_animation = qobject_cast<QQuickPaintedItem*>(created);
    if (!m_animation) {
        delete created;
        Q_EMIT failed();
        return;
    }
    QQmlEngine::setObjectOwnership(m_animation, QQmlEngine::CppOwnership);
    scheduleNext(0);
}

void LottieFrameRenderer::renderAll() {
    if (m_wantAll)
        return;
    m_wantAll = true;
    if (m_animation && !m_next.isActive() && !isComplete())
        scheduleNext(0);
}

void LottieFrameRenderer::scheduleNext(int delayMs) {
    m_next.start(delayMs);
}

bool LottieFrameRenderer::prepare() {
    const int status = m_animation->property("status").toInt();
    if (status == kStatusError) {
        Q_EMIT failed();
        return false;
    }
    if (status != kStatusReady) {
        scheduleNext(10);
        return false;
    }
    if (m_plannedFrames == 0) {
        m_naturalSize = QSize(qRound(m_animation->width()), qRound(m_animation->height()));
        if (m_naturalSize.isEmpty()) {
            Q_EMIT failed();
            return false;
        }
        m_scale = std::min(qreal(m_box.width()) / m_naturalSize.width(),
                           qreal(m_box.height()) / m_naturalSize.height());
        m_imageSize = QSize(std::max(1, int(std::lround(m_naturalSize.width() * m_scale))),
                            std::max(1, int(std::lround(m_naturalSize.height() * m_scale))));
        plan(m_animation->property("startFrame").toInt(), m_animation->property("endFrame").toInt(),
             m_animation->property("frameRate").toInt());
    }
    return true;
}

void LottieFrameRenderer::plan(int startFrame, int endFrame, int frameRate) {
    // The end frame closes the loop (it shows what the start frame shows), so it is not kept.
    const int sourceFrames = std::max(1, endFrame - startFrame);
    const int rate = std::max(1, frameRate);
    m_sourceStep = std::max(1, int(std::ceil(double(rate) / kMaxFramesPerSecond)));
    const qint64 frameBytes = qint64(m_imageSize.width()) * m_imageSize.height() * 4;
    const int affordable = int(std::max<qint64>(1, kByteBudget / std::max<qint64>(1, frameBytes)));
    if ((sourceFrames + m_sourceStep - 1) / m_sourceStep > affordable)
        m_sourceStep = (sourceFrames + affordable - 1) / affordable;
    m_firstSourceFrame = startFrame;
    m_plannedFrames = (sourceFrames + m_sourceStep - 1) / m_sourceStep;
    // Rounded up, so that the frames never come faster than kMaxFramesPerSecond.
    m_intervalMs = std::max(1, int(std::ceil(1000.0 * m_sourceStep / rate)));
}

bool LottieFrameRenderer::paintPending(QImage* image, QRect* drawn) const {
    image->fill(Qt::transparent);
    QPainter painter(image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(qreal(m_imageSize.width()) / m_naturalSize.width(),
                  qreal(m_imageSize.height()) / m_naturalSize.height());
    m_animation->paint(&painter);
    painter.end();
    *drawn = inkRect(*image);
    return !drawn->isEmpty();
}

void LottieFrameRenderer::step() {
    if (!m_animation || isComplete() || !prepare())
        return;
    const int index = int(m_frames.size());
    if (index > 0 && !m_wantAll)
        return;
    // Its render thread prepares the shapes of this frame (and the next) from here. Asked again
    // on every attempt: a paint that did draw (an empty frame) moves the animation on.
    QMetaObject::invokeMethod(m_animation, "gotoAndStop",
                              Q_ARG(int, m_firstSourceFrame + index * m_sourceStep));
    QImage image(m_imageSize, QImage::Format_ARGB32_Premultiplied);
    QRect drawn;
    if (!paintPending(&image, &drawn) && ++m_attempts < kMaxAttempts) {
        scheduleNext(kRetryMs);
        return;
    }
    m_frames.append({drawn.isEmpty() ? QImage() : image.copy(drawn), drawn.topLeft()});
    m_attempts = 0;
    Q_EMIT frameAdded(index);
    if (isComplete()) {
        // Its render thread keeps nothing for an animation that is gone.
        delete m_animation;
        m_animation = nullptr;
        Q_EMIT completed();
        return;
    }
    if (m_wantAll)
        scheduleNext(0);
}

} // namespace dravnel
