/*
 * Turns a failed file device into a message for a person. A full disk, recognised from the
 * system's text or from the volume's free bytes, becomes one fixed phrase. An empty or generic
 * system text is replaced by a phrase chosen from the device's error kind. Any other text passes
 * through unchanged.
 */
#include "services/files/file_errors.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace dravnel::files {

namespace {

// Asks the volume holding the file's folder for its free bytes; with no file name, or a volume
// that cannot be read, the disk is not counted full.
bool diskIsFull(const QFileDevice& file) {
    const QString name = file.fileName();
    if (name.isEmpty())
        return false;
    const QStorageInfo storage(QFileInfo(name).absolutePath());
    return storage.isValid() && storage.bytesAvailable() == 0;
}

QString kindInWords(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::ReadError:
        return QStringLiteral("The file could not be read");
    case QFileDevice::WriteError:
        return QStringLiteral("The file could not be written");
    case QFileDevice::ResourceError:
        return QStringLiteral("The system ran out of a resource");
    case QFileDevice::OpenError:
        return QStringLiteral("The file could not be opened");
    case QFileDevice::PermissionsError:
        return QStringLiteral("Permission denied");
    case QFileDevice::RenameError:
        return QStringLiteral("The file could not be renamed");
    case QFileDevice::RemoveError:
        return QStringLiteral("The file could not be removed");
    case QFileDevice::ResizeError:
        return QStringLiteral("The file could not be resized");
    default:
        return QStringLiteral("The file could not be used");
    }
}

} // namespace

QString errorText(const QFileDevice& file) {
    const QString text = file.errorString();
    if (text.contains(QLatin1String("No space left"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("quota"), Qt::CaseInsensitive) || diskIsFull(file))
        return QStringLiteral("No space left on the disk");
    // Only an empty text or exactly "Unknown error" (any case) falls back to the error kind;
    // longer system texts are kept.
    if (text.isEmpty() || text.compare(QLatin1String("Unknown error"), Qt::CaseInsensitive) == 0)
        return kindInWords(file.error());
    return text;
}

} // namespace dravnel::files
