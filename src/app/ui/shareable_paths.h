#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace dravnel {

// Paths that come from outside the file dialog (dropped on the window, handed over by a second
// `dravnel FILE…`) are input: only absolute paths of existing, readable regular files and
// folders are kept, in their given order and each once. Devices, pipes, sockets and missing
// paths are left out.
QStringList shareablePaths(const QStringList& candidates);

// The same for dropped URLs: only local files count.
QStringList shareablePaths(const QList<QUrl>& urls);

} // namespace dravnel
