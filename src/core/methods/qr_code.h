#pragma once

#include <QString>
#include <vector>

namespace dravnel::methods {

// The modules of a QR code, row by row; true is a dark module. Drawing (with its quiet zone) is
// the view's job.
struct QrMatrix {
    int size = 0;
    std::vector<bool> modules;

    bool isDark(int row, int column) const { return modules[size_t(row * size + column)]; }
    bool isEmpty() const { return size == 0; }
};

// Encodes `text` as UTF-8 with medium error correction; an empty matrix when it cannot be encoded.
QrMatrix encodeQr(const QString& text);

} // namespace dravnel::methods
