/*
 * Cuts a file name off the end of a path, either by any of a set of separators or by the
 * platform's own separator.
 */
#include "methods/path_names.h"

#include "platform/platform.h"

namespace dravnel::methods {

QString lastPathPart(const QString& path, QStringView separators) {
    // When no separator is found, cut stays -1 and mid(0) returns the whole path. Example:
    // "C:\\a/b\\c.txt" with "/\\" returns "c.txt". A path that ends in a separator returns an
    // empty name.
    qsizetype cut = -1;
    for (const QChar separator : separators)
        cut = std::max(cut, path.lastIndexOf(separator));
    return path.mid(cut + 1);
}

QString localFileName(const QString& path) {
    const QChar separator = Platform::instance().pathSeparator();
    return lastPathPart(path, QStringView(&separator, 1));
}

} // namespace dravnel::methods
