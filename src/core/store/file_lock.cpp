#include "store/file_lock.h"

#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <sys/file.h>
#endif

namespace dravnel::store {

namespace {

QString lockedMessage(const QString& path) {
    return QStringLiteral("%1 is locked by another running copy of Dravnel; only one copy can use "
                          "the store at a time.")
        .arg(path);
}

// Takes the lock on the open file; nullopt on success, else the reason.
std::optional<QString> lockExclusively(QFile& file) {
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    OVERLAPPED whole = {};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole))
        return std::nullopt;
    const DWORD code = GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
        return lockedMessage(file.fileName());
    return QStringLiteral("Could not lock %1 (system error %2).").arg(file.fileName()).arg(code);
#else
    int result = 0;
    do {
        result = ::flock(file.handle(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return std::nullopt;
    if (errno == EWOULDBLOCK)
        return lockedMessage(file.fileName());
    return QStringLiteral("Could not lock %1: %2.")
        .arg(file.fileName(), QString::fromLocal8Bit(std::strerror(errno)));
#endif
}

} // namespace

Result<std::unique_ptr<FileLock>> FileLock::acquire(const QString& path) {
    std::unique_ptr<FileLock> lock(new FileLock);
    lock->m_file.setFileName(path);
    // Opened without truncating: emptying a file another process has locked fails on Windows,
    // and would hide the clear "locked" message behind a vaguer one.
    if (!lock->m_file.open(QIODevice::ReadWrite))
        return Error{QStringLiteral("Could not open the lock file %1: %2.")
                         .arg(path, lock->m_file.errorString())};
    if (auto error = lockExclusively(lock->m_file))
        return Error{*error};
    lock->m_file.resize(0); // nothing is kept in it; emptying is tidiness only
    return lock;
}

// Closing the file gives the lock back.
FileLock::~FileLock() = default;

} // namespace dravnel::store
