/*
 * Helpers that make recognisable byte content and read or write a whole file in one call.
 */
#include "test_files.h"

#include <QFile>

namespace dravnel::test {

QByteArray pattern(qsizetype size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 251);
    return bytes;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // The placeholder makes a comparison against expected content fail with visible text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace dravnel::test
