#pragma once

#include "methods/qr_code.h"

#include <QQuickPaintedItem>
#include <QString>

namespace dravnel {

// Draws the QR code of `text` so that any camera reads it in either theme: dark modules on a light
// square with a quiet zone of four modules. Every module is a whole number of device pixels, as
// many as fit, so the code stays crisp (never smoothed) and fills the item as far as whole pixels
// allow; the light square is exactly the code and its quiet zone, centred, and the rest of the
// item is left clear.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Modules per side of the code without its quiet zone; 0 when `text` cannot be encoded.
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)
    // The side of one module in device pixels at the current size; 0 when nothing is drawn.
    Q_PROPERTY(int modulePixels READ modulePixels NOTIFY modulePixelsChanged)
    // The side of the light square (the code and its quiet zone) in logical pixels.
    Q_PROPERTY(qreal squareSide READ squareSide NOTIFY modulePixelsChanged)
public:
    static constexpr int kQuietZone = 4;

    // Where the code goes inside a square of `availablePixels` device pixels: the module size
    // (the largest whole number, at least 1, at which the code and its quiet zone fit), the side
    // of the light square that this makes, and its offset from the available square's edge.
    struct Placement {
        int modulePixels = 1;
        int side = 0;
        int offset = 0;
    };
    static Placement place(int availablePixels, int moduleCount);

    explicit QrCodeItem(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int moduleCount() const { return m_matrix.size; }
    int modulePixels() const { return m_modulePixels; }
    qreal squareSide() const { return m_squareSide; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void textChanged();
    void modulePixelsChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    qreal devicePixelRatio() const;
    // Recomputes the module size for the current size, ratio and text.
    void relayout();

    QString m_text;
    methods::QrMatrix m_matrix;
    int m_modulePixels = 0;
    qreal m_squareSide = 0;
};

} // namespace dravnel
