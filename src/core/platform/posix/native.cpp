/*
 * POSIX versions of the native calls. File locking uses flock and syncing uses fsync. Paths go
 * through Qt's file-name encoding. The open-file limit is read and raised with getrlimit and
 * setrlimit, and open files are counted from /proc/self/fd. Terminal checks use isatty, and
 * terminal width uses the TIOCGWINSZ ioctl.
 */
#include "platform/native.h"

#include <QDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace dravnel::native {

// The call is retried while a signal interrupts it (EINTR), since an interruption says nothing
// about the lock. LOCK_NB makes flock return at once. EWOULDBLOCK means another holder; any other
// errno becomes the Failed text through strerror.
FileLockResult lockExclusively(QFile& file) {
    int result = 0;
    do {
        result = ::flock(file.handle(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return {LockOutcome::Taken, {}};
    if (errno == EWOULDBLOCK)
        return {LockOutcome::HeldElsewhere, {}};
    return {LockOutcome::Failed, QString::fromLocal8Bit(std::strerror(errno))};
}

void syncToDisk(QFile& file) {
    ::fsync(file.handle());
}

// encodeName gives the bytes the system's file calls expect for this name, so non-ASCII names
// reach std::filesystem as the system would spell them.
std::filesystem::path filesystemPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The soft limit is raised to the hard one. With soft 1024 and hard 524288 the call asks for
// 524288; if setrlimit refuses, 1024 is returned. RLIM_INFINITY counts as no limit (nullopt), and
// the min clamps values beyond qint64.
std::optional<qint64> raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return std::nullopt;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return qint64(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<qint64>::max()));
}

std::optional<qint64> openFileCount() {
    // Linux lists the open descriptors here; other systems may not.
    const QDir open(QStringLiteral("/proc/self/fd"));
    if (!open.exists())
        return std::nullopt;
    // QDir::System keeps the entries whose links do not resolve to a regular file, such as sockets
    // and pipes, so they are counted too.
    return open.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

bool isTerminal(StandardStream stream) {
    switch (stream) {
    case StandardStream::Input:
        return isatty(fileno(stdin)) != 0;
    case StandardStream::Output:
        return isatty(fileno(stdout)) != 0;
    case StandardStream::Error:
        return isatty(fileno(stderr)) != 0;
    }
    // Reached only for a value outside the enum.
    return false;
}

std::optional<int> terminalColumns(StandardStream stream) {
    // Error is the fallback descriptor; Input and Output override it.
    int descriptor = STDERR_FILENO;
    if (stream == StandardStream::Input)
        descriptor = STDIN_FILENO;
    else if (stream == StandardStream::Output)
        descriptor = STDOUT_FILENO;
    winsize size = {};
    // A failing ioctl (the descriptor is not a terminal) and a reported width of zero both count
    // as unknown.
    if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return std::nullopt;
    return int(size.ws_col);
}

} // namespace dravnel::native
