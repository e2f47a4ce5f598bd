#pragma once

#include <QString>
#include <QVariant>

namespace dravnel {

// What a list model hands to FileTypeIcon for one file, one role each.
enum class FileIconPart { Kind, Source, Tint };

// The part of the icon of a file, chosen by the text after the last "." of its name (the whole
// name when it holds no dot): kind "svg" or "material", the picture or glyph, the tint.
QVariant fileIconPart(const QString& fileName, FileIconPart part);

} // namespace dravnel
