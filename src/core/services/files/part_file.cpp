#include "services/files/part_file.h"

#include "services/files/peer_file_names.h"

#include <QDir>
#include <QFileInfo>

namespace dravnel::files {

namespace {

constexpr int kMaxAlternatives = 1000;

bool isTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

bool openPartForWriting(QFile& part) {
    const QFileInfo info(part.fileName());
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return false;
    if (!info.exists())
        return part.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    // Not WriteOnly, which truncates on opening: ext4 writes a truncated file out to the disk
    // when it is closed, and the part is empty anyway (it only held the name).
    if (!part.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return false;
    return part.size() == 0 || part.resize(0);
}

Result<QString> movePartIntoPlace(const QString& path) {
    const QString part = partPathOf(path);
    const QFileInfo wanted(path);
    const QString folder = wanted.path();
    const QString name = wanted.fileName();
    QString failure;
    for (int n = 0; n <= kMaxAlternatives; ++n) {
        const QString target = n == 0 ? path : QDir(folder).filePath(numberedFileName(name, n));
        if (n > 0 && isTaken(partPathOf(target)))
            continue; // held by another file in progress
        // Never replaces: the rename fails when the target exists, even one made just now.
        QFile file(part);
        if (file.rename(target))
            return target;
        failure = file.errorString();
        if (!isTaken(target))
            break; // failed for another reason; numbering will not help
    }
    return Error{QStringLiteral("cannot move %1 into place: %2").arg(part, failure)};
}

} // namespace dravnel::files
