/*
 * Decides, one look at a time, whether the window shows a settled state. look() first asks
 * unsettled() about the window size, the page stack, popups, loading pictures, undrawn animations
 * and the caller's conditions; any reason drops held animations and the comparison history.
 * Otherwise it grabs the window, blacks out spinners and playing animations in this picture and
 * the last, and counts equal pairs in m_stillPairs until kStillPairs is reached. When a picture is
 * wanted and animations play, they are then held at their middle frame through heldFrame, the
 * count starts over, and later looks check that the held frames are shown and stay put. resume()
 * sets heldFrame back to -1.
 */
#include "tools/window_readiness.h"

#include "tools/item_lookup.h"

#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <cmath>

namespace dravnel {

namespace {

// Pictures alike this many times in a row count as still.
constexpr int kStillPairs = 2;

// Image.Loading in QML.
constexpr int kImageLoading = 2;

// Looks the name up in the meta-object, so properties declared in QML count too.
bool hasProperty(const QObject& object, const char* name) {
    return object.metaObject()->indexOfProperty(name) >= 0;
}

// A LottieView (components/LottieView.qml) tells whether it plays and whether its frames are
// drawn; its `player` (a CachedLottie) can be held on one frame.
bool isLottieView(const QQuickItem& item) {
    // Recognised by having all three properties, whatever its type.
    return hasProperty(item, "asset") && hasProperty(item, "playing") &&
           hasProperty(item, "player");
}

bool isPlayingLottieView(const QQuickItem& item) {
    return isLottieView(item) && item.property("playing").toBool();
}

// Depth-first, parent before children; an invisible item is skipped together with all its
// children.
void visit(QQuickItem* item, const std::function<void(QQuickItem&)>& each) {
    if (!item || !item->isVisible())
        return;
    each(*item);
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        visit(child, each);
}

// Nothing drawn: a single colour all over.
bool isBlank(const QImage& area) {
    // Converted so that each scan line can be read as QRgb values. Callers pass only non-empty
    // areas, since pixel(0, 0) needs one.
    const QImage pixels = area.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

void stopAtMiddle(QQuickItem& animation) {
    // Integer division: 61 frames hold frame 30, and a frame count of 0 holds frame 0.
    animation.setProperty("heldFrame", animation.property("frameCount").toInt() / 2);
}

// The same rectangles are painted black in both pictures, so whatever they showed compares equal.
QImage withoutAreas(const QImage& picture, const QList<QRect>& areas) {
    if (areas.isEmpty())
        return picture;
    QImage masked = picture;
    QPainter painter(&masked);
    for (const QRect& area : areas)
        painter.fillRect(area, Qt::black);
    return masked;
}

} // namespace

WindowReadiness::WindowReadiness(QQuickWindow& window)
    : m_window(window) {}

WindowReadiness::~WindowReadiness() {
    resume();
}

void WindowReadiness::expect(QSize size, std::function<QString()> conditions, bool forPicture) {
    // Lets the animations held for the former state play on before taking the new settings.
    resume();
    m_size = size;
    m_conditions = std::move(conditions);
    m_forPicture = forPicture;
    forget();
}

void WindowReadiness::forget() {
    m_previous = {};
    m_stillPairs = 0;
}

// The checks run in order and the first reason found is returned, so the caller's conditions are
// asked last.
QString WindowReadiness::unsettled() const {
    if (m_size.isValid() &&
        (m_window.size() != m_size || m_window.contentItem()->size() != QSizeF(m_size)))
        return QStringLiteral("the window at its size");
    // Only when an item is found under the name "navigator" and its busy property is true.
    if (const QQuickItem* navigator = findItem(m_window.contentItem(), QStringLiteral("navigator"));
        navigator && navigator->property("busy").toBool())
        return QStringLiteral("the page stack to finish its transition");
    const auto objects = m_window.findChildren<QObject*>();
    for (const QObject* object : objects) {
        // A popup whose visible and opened properties differ is in the middle of its transition.
        if (object->inherits("QQuickPopup") &&
            object->property("visible").toBool() != object->property("opened").toBool())
            return QStringLiteral("%1 to finish opening or closing").arg(object->objectName());
    }
    QString waiting;
    // The walk goes on over the remaining items, but once a reason is kept, the rest are ignored.
    visit(m_window.contentItem(), [&waiting](QQuickItem& item) {
        if (!waiting.isEmpty())
            return;
        if (item.inherits("QQuickImageBase") && item.property("status").toInt() == kImageLoading)
            waiting = QStringLiteral("a picture to load");
        else if (isPlayingLottieView(item) && !item.property("ready").toBool())
            waiting = QStringLiteral("an animation to draw its frames");
    });
    if (!waiting.isEmpty())
        return waiting;
    return m_conditions ? m_conditions() : QString();
}

QList<QQuickItem*> WindowReadiness::playingAnimations() const {
    QList<QQuickItem*> found;
    visit(m_window.contentItem(), [&found](QQuickItem& item) {
        if (isPlayingLottieView(item))
            found << item.property("player").value<QQuickItem*>();
    });
    return found;
}

QRect WindowReadiness::visibleArea(const QQuickItem& item, const QImage& picture) const {
    // The item's rectangle in scene coordinates, cut down by every clipping ancestor.
    QRectF area = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    for (const QQuickItem* up = item.parentItem(); up; up = up->parentItem()) {
        if (up->clip())
            area &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    }
    // Scene coordinates are logical; with a ratio of 2, the area (10, 20, 30×40) becomes (20, 40,
    // 60×80) pixels, rounded outward and then cut to the picture.
    const qreal ratio = picture.devicePixelRatio();
    const QRectF pixels(area.topLeft() * ratio, area.size() * ratio);
    return pixels.toAlignedRect() & picture.rect();
}

// The areas drawn differently in every frame, left out when pictures are compared: busy
// indicators always, playing animations unless held.
QList<QRect> WindowReadiness::animatedAreas(const QImage& picture, bool withAnimations) const {
    QList<QRect> areas;
    visit(m_window.contentItem(), [&](QQuickItem& item) {
        // While animations are held, their areas are compared like the rest; running busy
        // indicators are always left out.
        const bool animation = withAnimations && isPlayingLottieView(item);
        const bool spinner =
            item.inherits("QQuickBusyIndicator") && item.property("running").toBool();
        if (animation || spinner) {
            if (const QRect area = visibleArea(item, picture); !area.isEmpty())
                areas << area;
        }
    });
    return areas;
}

void WindowReadiness::holdAnimations(const QImage& picture) {
    const auto animations = playingAnimations();
    for (QQuickItem* animation : animations) {
        const QRect area = visibleArea(*animation, picture);
        stopAtMiddle(*animation);
        // `drawn` keeps whether the area showed more than one colour when the hold began.
        m_held.append({animation, !area.isEmpty() && !isBlank(picture.copy(area))});
    }
}

// An animation that was drawn and now shows nothing, or that moved on, is asked for its middle
// frame again.
QString WindowReadiness::heldFramesShown(const QImage& picture) {
    QString waiting;
    for (const Held& held : std::as_const(m_held)) {
        if (!held.animation)
            continue;
        const QRect area = visibleArea(*held.animation, picture);
        if (area.isEmpty())
            continue;
        // Only an animation seen drawn at hold time can count as blank, so one that was blank from
        // the start never keeps the look waiting.
        const bool blank = held.drawn && isBlank(picture.copy(area));
        // Compared with the previous picture only when one exists with the same size.
        const bool moved = !m_previous.isNull() && m_previous.size() == picture.size() &&
                           m_previous.copy(area) != picture.copy(area);
        if (blank || moved)
            stopAtMiddle(*held.animation);
        if (blank)
            waiting = QStringLiteral("an animation to draw its middle frame");
    }
    return waiting;
}

void WindowReadiness::resume() {
    // std::exchange empties m_held before the loop, so a second resume() finds nothing; destroyed
    // animations read as null through QPointer.
    for (const Held& held : std::exchange(m_held, {})) {
        if (held.animation)
            held.animation->setProperty("heldFrame", -1);
    }
}

QImage WindowReadiness::look(QString* waitingFor) {
    if (const QString reason = unsettled(); !reason.isEmpty()) {
        resume();
        forget();
        *waitingFor = reason;
        return {};
    }
    // Whether animations are held decides whether their areas are blacked out below.
    const bool holding = !m_held.isEmpty();
    const QImage picture = m_window.grabWindow();
    const QList<QRect> areas = animatedAreas(picture, !holding);
    const QString held = holding ? heldFramesShown(picture) : QString();
    // A picture of another size leaves the count as it was. Three alike pictures in a row take it
    // from 0 to 1 to 2, which meets kStillPairs on the third look.
    if (!m_previous.isNull() && m_previous.size() == picture.size())
        m_stillPairs =
            withoutAreas(m_previous, areas) == withoutAreas(picture, areas) ? m_stillPairs + 1 : 0;
    m_previous = picture;
    // A held frame not yet shown makes the stillness count start over.
    if (!held.isEmpty()) {
        m_stillPairs = 0;
        *waitingFor = held;
        return {};
    }
    if (m_stillPairs < kStillPairs) {
        *waitingFor = holding ? QStringLiteral("the animations to stop at their middle frame")
                              : QStringLiteral("the picture to stand still");
        return {};
    }
    // Once everything but the animations stands still, they are held, and a fresh count then
    // compares their areas too.
    if (m_forPicture && !holding && !playingAnimations().isEmpty()) {
        holdAnimations(picture);
        forget();
        *waitingFor = QStringLiteral("the animations to stop at their middle frame");
        return {};
    }
    // An empty `waitingFor` goes with the returned picture.
    waitingFor->clear();
    return picture;
}

} // namespace dravnel
