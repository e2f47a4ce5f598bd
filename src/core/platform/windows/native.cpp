/*
 * Windows versions of the native calls. Locking uses LockFileEx on the system handle behind Qt's C
 * descriptor, and syncing uses _commit. Paths are passed as wide strings. Terminal width comes
 * from the console's screen-buffer window. No open-file limit or open-file count is offered.
 */
#include "platform/native.h"

#include <cstdio>
#include <io.h>
#include <windows.h>

namespace dravnel::native {

FileLockResult lockExclusively(QFile& file) {
    // QFile::handle returns a C runtime descriptor, and _get_osfhandle gives the Win32 handle that
    // LockFileEx needs.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    OVERLAPPED whole = {};
    // The zeroed OVERLAPPED starts the range at offset 0, and a length of MAXDWORD in both halves
    // covers the whole file. LOCKFILE_FAIL_IMMEDIATELY keeps the call from waiting.
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole))
        return {LockOutcome::Taken, {}};
    const DWORD code = GetLastError();
    // Both codes count as a lock held elsewhere; any other code is reported by its number.
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
        return {LockOutcome::HeldElsewhere, {}};
    return {LockOutcome::Failed, QStringLiteral("system error %1").arg(code)};
}

void syncToDisk(QFile& file) {
    _commit(file.handle());
}

std::filesystem::path filesystemPath(const QString& path) {
    // std::filesystem on Windows takes wchar_t paths, so non-ASCII names pass unchanged.
    return std::filesystem::path(path.toStdWString());
}

// Windows sets no limit on open sockets that a scan could reach.
std::optional<qint64> raiseOpenFileLimit() {
    return std::nullopt;
}

std::optional<qint64> openFileCount() {
    return std::nullopt;
}

bool isTerminal(StandardStream stream) {
    switch (stream) {
    case StandardStream::Input:
        return _isatty(_fileno(stdin)) != 0;
    case StandardStream::Output:
        return _isatty(_fileno(stdout)) != 0;
    case StandardStream::Error:
        return _isatty(_fileno(stderr)) != 0;
    }
    return false;
}

std::optional<int> terminalColumns(StandardStream stream) {
    DWORD which = STD_ERROR_HANDLE;
    if (stream == StandardStream::Input)
        which = STD_INPUT_HANDLE;
    else if (stream == StandardStream::Output)
        which = STD_OUTPUT_HANDLE;
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    // Fails, giving nullopt, when the handle is not a console, for example when the stream is
    // redirected.
    if (!GetConsoleScreenBufferInfo(GetStdHandle(which), &info))
        return std::nullopt;
    // The window's edges are inclusive: Left 0 and Right 119 give 120 columns.
    return int(info.srWindow.Right - info.srWindow.Left + 1);
}

} // namespace dravnel::native
