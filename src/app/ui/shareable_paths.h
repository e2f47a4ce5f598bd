#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace dravnel {

// Paths that come from outside the file dialog (dropped on the window, handed over by a second
// `dravnel FILE…`) are input: only absolute paths of existing, readable regular files are kept,
// in their given order and each once. Devices, pipes, sockets and missing paths are left out.
// Folders join once the sender can share them.
QStringList shareablePaths(const QStringList& candidates);

// The same for dropped URLs: only local files count.
QStringList shareablePaths(const QList<QUrl>& urls);

} // namespace dravnel
