#pragma once

#include <QString>
#include <QStringView>

namespace dravnel::methods {

// What follows the last of `separators` in `path`, which is the name of a file given by its full
// path; the whole path when it holds none of them.
QString lastPathPart(const QString& path, QStringView separators);

// The name of a local path: what follows its last local separator.
QString localFileName(const QString& path);

} // namespace dravnel::methods
