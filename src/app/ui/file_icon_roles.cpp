/*
 * Looks up a file's icon from the end of its name and returns one part of it for a model role.
 */
#include "ui/file_icon_roles.h"

#include "methods/history.h"

namespace dravnel {

QVariant fileIconPart(const QString& fileName, FileIconPart part) {
    // With no dot, lastIndexOf gives -1 and mid(0) takes the whole name; "a.tar.gz" gives "gz" and
    // "notes." gives an empty text.
    const QString extension = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1);
    const methods::FileIcon icon = methods::getFileIcon(extension);
    switch (part) {
    case FileIconPart::Source:
        return icon.source;
    case FileIconPart::Tint:
        return icon.tint;
    case FileIconPart::Kind:
        break;
    }
    return icon.kind == methods::FileIcon::Kind::Svg ? QStringLiteral("svg")
                                                     : QStringLiteral("material");
}

} // namespace dravnel
