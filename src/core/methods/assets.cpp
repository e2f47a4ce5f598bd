/*
 * Reads the program's assets from the compiled-in Qt resources, reached by putting the resource
 * root ":/" in front of the path.
 */
#include "methods/assets.h"

#include <QFile>

namespace dravnel::methods {

std::optional<QByteArray> loadAssetBytes(const QString& path) {
    // An empty path or any path containing ".." is refused, so no path can climb out of the
    // resource tree.
    if (path.isEmpty() || path.contains(QLatin1String("..")))
        return std::nullopt;
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace dravnel::methods
