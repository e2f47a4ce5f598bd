#include "ui/shareable_paths.h"

#include <QDir>
#include <QFileInfo>

namespace dravnel {

QStringList shareablePaths(const QStringList& candidates) {
    QStringList kept;
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty() || !QDir::isAbsolutePath(candidate))
            continue;
        const QFileInfo info(candidate);
        // isFile() and isDir() follow links; devices, pipes and sockets are neither. A folder
        // shares the regular files in it.
        if (!(info.isFile() || info.isDir()) || !info.isReadable())
            continue;
        const QString path = QDir::cleanPath(info.absoluteFilePath());
        if (!kept.contains(path))
            kept << path;
    }
    return kept;
}

QStringList shareablePaths(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return shareablePaths(paths);
}

} // namespace dravnel
