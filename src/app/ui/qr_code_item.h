#pragma once

#include "methods/qr_code.h"

#include <QQuickPaintedItem>
#include <QString>

namespace dravnel {

// Draws the QR code of `text` so that any camera reads it in either theme: dark modules on a light
// square whose quiet zone is at least four modules wide. Every module is a whole number of device
// pixels, so the code stays crisp at any size; what the item has beyond the code is light too.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Modules per side of the code without its quiet zone; 0 when `text` cannot be encoded.
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)
    // The side of one module in device pixels at the current size; 0 when nothing is drawn.
    Q_PROPERTY(int modulePixels READ modulePixels NOTIFY modulePixelsChanged)
public:
    static constexpr int kQuietZone = 4;

    // Where the code goes inside a square of `availablePixels` device pixels: the module size
    // (at least 1) and the offset of the code's quiet zone from the square's edge.
    struct Placement {
        int modulePixels = 1;
        int offset = 0;
    };
    static Placement place(int availablePixels, int moduleCount);

    explicit QrCodeItem(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int moduleCount() const { return m_matrix.size; }
    int modulePixels() const { return m_modulePixels; }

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
};

} // namespace dravnel
