#pragma once

#include "common/result.h"

#include <QString>
#include <QUrl>

// Opening local files and folders with the system's default handler, as the history and
// progress pages do.
namespace dravnel::methods {

// The file URL of a local path. Where the local separator is a backslash (Windows) every
// backslash becomes "/" first, so the URL takes the form file:///C:/Users/...; elsewhere a
// backslash is an ordinary character of a name. Characters a URL cannot hold (blanks, "#", "%",
// non-ASCII) are percent-encoded when the URL is written out. An empty URL for an empty path.
QUrl localFileUrl(const QString& path);

// Opens the file or folder at `path` with the system's default handler; why not when nothing is
// there any more or the system cannot open it.
Result<> openLocalFile(const QString& path);

// True for a file the system's default handler would run as a program: a Windows program or
// script type or a shell script, desktop entry or AppImage, by its extension in any letter case.
// A received file of that kind is not started with one tap.
bool looksLikeProgram(const QString& path);

} // namespace dravnel::methods
