#pragma once

#include "common/result.h"

#include <QFile>
#include <QString>
#include <memory>

namespace dravnel::store {

// An exclusive lock on a file, held until the object goes. Taken without waiting: when another
// process holds it, acquiring fails at once. The lock file is emptied and stays on disk.
class FileLock {
public:
    static Result<std::unique_ptr<FileLock>> acquire(const QString& path);
    ~FileLock();

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    FileLock() = default;
    QFile m_file;
};

} // namespace dravnel::store
