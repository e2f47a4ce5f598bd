#include "services/files/file_methods.h"

#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

namespace dravnel {

namespace {
FilePicker* g_picker = nullptr;
} // namespace

void FileMethods::setFilePicker(FilePicker* picker) {
    g_picker = picker;
}

void FileMethods::pickFiles(std::function<void(QStringList paths)> done) {
    if (!g_picker) {
        done({});
        return;
    }
    g_picker->pickFiles(std::move(done));
}

std::variant<FileModel, QString> FileMethods::extractFileData(const QString& path) {
    if (path.isEmpty())
        return QStringLiteral("No file name specified");
    // Opening a FIFO or device would block or never end; only plain files are served.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("Not a regular file: %1").arg(path);
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open %1: %2").arg(path, file->errorString());
    // The name is what follows the last separator of a local path.
    const QString name = path.section(Platform::instance().pathSeparator(), -1);
    const qint64 size = file->size();
    return FileModel::fromFileData(name, size, std::move(file));
}

void FileMethods::clearCache() {}

} // namespace dravnel
