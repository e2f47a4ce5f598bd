#include "store/file_lock.h"

#include "platform/native.h"

namespace dravnel::store {

namespace {

QString lockedMessage(const QString& path) {
    return QStringLiteral("%1 is locked by another running copy of Dravnel; only one copy can use "
                          "the store at a time.")
        .arg(path);
}

// Takes the lock on the open file.
Result<> lockExclusively(QFile& file) {
    const native::FileLockResult result = native::lockExclusively(file);
    switch (result.outcome) {
    case native::LockOutcome::Taken:
        return {};
    case native::LockOutcome::HeldElsewhere:
        return Error{lockedMessage(file.fileName())};
    case native::LockOutcome::Failed:
        break;
    }
    return Error{QStringLiteral("Could not lock %1: %2.").arg(file.fileName(), result.failure)};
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
    if (Result<> locked = lockExclusively(lock->m_file); !locked)
        return Error{locked.error()};
    lock->m_file.resize(0); // nothing is kept in it; emptying is tidiness only
    return lock;
}

// Closing the file gives the lock back.
FileLock::~FileLock() = default;

} // namespace dravnel::store
