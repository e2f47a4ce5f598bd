/*
 * Builds a FileModel around a file handle it shares with the caller.
 */
#include "models/file_model.h"

#include <QFile>

namespace dravnel {

FileModel FileModel::fromFileData(const QString& name, qint64 size, std::shared_ptr<QFile> file) {
    // Only a null handle is checked, and only in debug builds.
    Q_ASSERT(file);
    return FileModel{name, size, std::move(file)};
}

} // namespace dravnel
