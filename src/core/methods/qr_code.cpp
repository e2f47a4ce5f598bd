/*
 * Encodes text as a QR code with libqrencode and copies its modules into a plain boolean matrix.
 */
#include "methods/qr_code.h"

#include <memory>
#include <qrencode.h>

namespace dravnel::methods {

QrMatrix encodeQr(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    QrMatrix matrix;
    matrix.size = code->width;
    // There are width × width modules stored row after row, which is the indexing isDark uses.
    matrix.modules.resize(size_t(code->width) * size_t(code->width));
    for (size_t i = 0; i < matrix.modules.size(); ++i)
        matrix.modules[i] = (code->data[i] & 1) != 0; // the lowest bit marks a dark module
    return matrix;
}

} // namespace dravnel::methods
