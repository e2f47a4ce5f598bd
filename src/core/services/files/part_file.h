#pragma once

#include "common/result.h"

#include <QFile>
#include <QString>

namespace dravnel::files {

// A file in progress is written as "NAME.part" beside the name it will get. The ".part" alone
// holds that name: FileMethods::getSavePath creates it empty where both names are free, and
// nothing of ours takes a name whose ".part" exists. So a received file costs the file system
// one new file and one rename, and the final name never holds a partial file.
inline QString partPathOf(const QString& path) {
    return path + QStringLiteral(".part");
}

// Opens `part` (named by partPathOf) for writing from its start: the empty part that holds the
// name, never through a link; a new one when there is none.
bool openPartForWriting(QFile& part);

// Moves the finished part of `path` into place without ever replacing a file: under `path`
// while that is free, otherwise under the first free "name (n).ext" beside it (someone else
// took the name meanwhile). The path the file got, or why it could not be moved.
Result<QString> movePartIntoPlace(const QString& path);

} // namespace dravnel::files
