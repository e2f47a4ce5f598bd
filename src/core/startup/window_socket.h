#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The meeting point of the one window per data store: a local socket in the user's own runtime
// folder, named after the store's folder, so that a second `dravnel FILE…` finds the running
// window and the CLI can tell that the window holds the store.
namespace dravnel::window_socket {

// Bounds on what a second program may hand over: a list of paths, nothing else.
inline constexpr qsizetype kMaxMessageBytes = 256 * 1024;
inline constexpr qsizetype kMaxPaths = 1000;

// The socket's full path; empty when the system gives no data store folder.
QString path();

// One message: the paths as a JSON array of strings on one line.
QByteArray encode(const QStringList& paths);
// nullopt unless `line` (without its end of line) is such an array within the bounds.
std::optional<QStringList> decode(const QByteArray& line);

// Whether a window answers on the socket.
bool windowRuns();

} // namespace dravnel::window_socket
