/*
 * Draws a QR matrix as sharp squares aligned to device pixels. setText encodes the matrix once,
 * and relayout() works out the whole-pixel module size and the square's side for QML to read.
 * paint() repeats the same placement at the item's current size, adding kQuietZone light modules
 * on each side. Geometry, scene and pixel-ratio changes re-run the layout so the published sizes
 * follow the screen.
 */
#include "ui/qr_code_item.h"

#include <QPainter>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

namespace dravnel {

namespace {
const QColor kLight(Qt::white);
const QColor kDark(Qt::black);
} // namespace

QrCodeItem::QrCodeItem(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    // Texels map to device pixels one to one; no filtering may blur the module edges.
    setAntialiasing(false);
    setSmooth(false);
    // A transparent fill lets whatever lies beneath show around the light square.
    setFillColor(Qt::transparent);
}

void QrCodeItem::setText(const QString& text) {
    if (m_text == text)
        return;
    m_text = text;
    // The matrix is encoded only when the text changes; an empty matrix leaves the item blank and
    // the module size at 0.
    m_matrix = methods::encodeQr(text);
    Q_EMIT textChanged();
    relayout();
    update();
}

qreal QrCodeItem::devicePixelRatio() const {
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

void QrCodeItem::relayout() {
    const qreal ratio = devicePixelRatio();
    // The side is in device pixels: a 100 by 120 item at ratio 1.5 gives 150.
    const int side = int(std::floor(std::min(width(), height()) * ratio));
    const int modulePixels =
        m_matrix.isEmpty() || side <= 0 ? 0 : place(side, m_matrix.size).modulePixels;
    // The square's side is converted back to item units, so QML can size around exactly what
    // paint() draws.
    const qreal squareSide =
        modulePixels * (m_matrix.size + 2 * kQuietZone) / (ratio > 0 ? ratio : 1.0);
    // The signal fires only when the module size or the square's side actually changed.
    if (modulePixels != m_modulePixels || squareSide != m_squareSide) {
        m_modulePixels = modulePixels;
        m_squareSide = squareSide;
        Q_EMIT modulePixelsChanged();
    }
}

void QrCodeItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void QrCodeItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    // Moving to another window or screen can change the device pixel ratio, which changes how many
    // pixels a module gets.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) {
        relayout();
        update();
    }
}

QrCodeItem::Placement QrCodeItem::place(int availablePixels, int moduleCount) {
    const int modulesWithZone = moduleCount + 2 * kQuietZone;
    Placement placement;
    // Each module gets at least one pixel; for example, 150 pixels for 29 modules including the
    // zone give 5 pixels each, a side of 145 and an offset of 2.
    placement.modulePixels = std::max(1, availablePixels / modulesWithZone);
    placement.side = placement.modulePixels * modulesWithZone;
    // When even one pixel per module is too much, the side exceeds the space and the offset is
    // clamped to 0 rather than going negative.
    placement.offset = std::max(0, (availablePixels - placement.side) / 2);
    return placement;
}

void QrCodeItem::paint(QPainter* painter) {
    // Called on the render thread while the GUI thread waits: read state, change none.
    const qreal ratio = devicePixelRatio();
    const int widthPixels = int(std::floor(width() * ratio));
    const int heightPixels = int(std::floor(height() * ratio));

    // Work in device pixels so that every module edge falls on a pixel edge.
    painter->save();
    // After scaling by the inverse ratio, one painter unit is one device pixel.
    painter->scale(1.0 / ratio, 1.0 / ratio);
    painter->setRenderHint(QPainter::Antialiasing, false);

    if (!m_matrix.isEmpty()) {
        const int side = std::min(widthPixels, heightPixels);
        const Placement placement = place(side, m_matrix.size);
        const int modulePixels = placement.modulePixels;
        // The largest square that fits is first centred in the item, then the placement's offset
        // centres the whole-pixel square inside it.
        const int squareLeft = (widthPixels - side) / 2 + placement.offset;
        const int squareTop = (heightPixels - side) / 2 + placement.offset;
        painter->fillRect(QRect(squareLeft, squareTop, placement.side, placement.side), kLight);
        const int left = squareLeft + kQuietZone * modulePixels;
        const int top = squareTop + kQuietZone * modulePixels;
        for (int row = 0; row < m_matrix.size; ++row) {
            // One rectangle per run of dark modules.
            int column = 0;
            // Light modules are skipped one at a time; each run of dark modules is then painted as
            // a single rectangle.
            while (column < m_matrix.size) {
                if (!m_matrix.isDark(row, column)) {
                    ++column;
                    continue;
                }
                const int start = column;
                while (column < m_matrix.size && m_matrix.isDark(row, column))
                    ++column;
                painter->fillRect(left + start * modulePixels, top + row * modulePixels,
                                  (column - start) * modulePixels, modulePixels, kDark);
            }
        }
    }
    // Restoring the painter keeps the scale and the render hint from carrying over to other
    // painting.
    painter->restore();
}

} // namespace dravnel
