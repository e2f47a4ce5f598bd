/*
 * Expands a chosen list of paths into the files of a share. A plain file or a link is kept as
 * given. A folder is walked recursively for its regular files, which are sorted and paired with a
 * relative path that begins with the folder's own name.
 */
#include "services/files/shared_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace dravnel {

SharedFiles SharedFiles::expand(const QStringList& chosen) {
    SharedFiles files;
    for (const QString& path : chosen) {
        const QFileInfo info(path);
        // A link to a folder also lands here, so it is kept as one path and never walked.
        if (!info.isDir() || info.isSymLink()) {
            files.paths.append(path);
            files.relativePaths.append(info.fileName());
            continue;
        }
        const QDir folder(info.absoluteFilePath());
        const QString top = folder.dirName();
        QStringList found;
        // Without FollowSymlinks the walk never descends through a link, and NoSymLinks leaves
        // out links to files.
        QDirIterator walk(folder.absolutePath(),
                          QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            const QFileInfo entry = walk.fileInfo();
            if (entry.isFile() && !entry.isSymLink())
                found.append(entry.absoluteFilePath());
        }
        // Sorting gives the stable order, since the directory walk has no fixed order of its own.
        std::sort(found.begin(), found.end());
        for (const QString& file : found) {
            files.paths.append(QDir::toNativeSeparators(file));
            // Choosing /home/a/Photos holding trip/x.jpg gives "Photos/trip/x.jpg", always with
            // '/' whatever the platform.
            files.relativePaths.append(top + QLatin1Char('/') + folder.relativeFilePath(file));
        }
    }
    return files;
}

bool SharedFiles::hasFolders() const {
    // A plain file's entry is a bare name without '/', so any slash marks a file found in a
    // folder.
    return std::any_of(relativePaths.begin(), relativePaths.end(),
                       [](const QString& path) { return path.contains(QLatin1Char('/')); });
}

} // namespace dravnel
