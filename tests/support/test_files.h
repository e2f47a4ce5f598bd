#pragma once

#include <QByteArray>
#include <QString>

namespace dravnel::test {

// `size` bytes that change from place to place, so a shifted, cut or repeated piece shows.
QByteArray pattern(qsizetype size, char seed);

// A file's whole content, or "<missing>" when it cannot be read.
QByteArray contentOf(const QString& path);

// Writes `bytes` as the file's whole content; false when that fails.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace dravnel::test
