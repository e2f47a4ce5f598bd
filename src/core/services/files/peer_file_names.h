#pragma once

#include "models/sender_model.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

namespace dravnel {

// The separator of the sender's own paths: a backslash for a sender whose "os" is exactly
// "windows", "/" for every other.
QChar peerSeparator(const SenderModel& sender);

// The last piece of a sender's path, cut at the sender's separator and then at any separator of
// either kind, so that nothing of a folder part survives ("..\\..\\x" and "../../x" give "x").
QString peerBaseName(const QString& pathOrName, QChar separator);

// U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069: marks that reorder how text
// is shown.
bool isBidiControl(QChar c);

// A name from a peer made fit to be created inside the save folder on any system: control
// characters, separators and the characters Windows forbids become '_', bidirectional controls
// are removed, trailing dots and blanks go, device names (CON, NUL, COM1, ...) get a leading
// '_', an empty, "." or ".." name becomes "file", and overlong names are shortened keeping the
// extension.
QString makeSafeFileName(const QString& name);

// "name (n).ext" for the n-th alternative of a taken name; a leading dot is no extension.
QString numberedFileName(const QString& name, int n);

// The name an application package is saved under: the fifth "/"-separated piece of its path
// (counting the empty piece before a leading "/"), cut at its first "-", plus ".apk".
// nullopt when the path has fewer than five pieces.
std::optional<QString> apkFileName(const QString& path);

} // namespace dravnel
