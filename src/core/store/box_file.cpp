#include "store/box_file.h"

#include "common/logging.h"
#include "platform/native.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace dravnel::store {

namespace {

// Compaction copies frames through a buffer of this many bytes.
constexpr qint64 kCopyBufferSize = 64'000;

QString unexpectedEofMessage() {
    return QStringLiteral("Could not compact box: Unexpected EOF.");
}

// Renames `from` to `to`, replacing `to` when it exists (QFile::rename never replaces).
Result<> renameReplacing(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(native::filesystemPath(from), native::filesystemPath(to), error);
    if (error)
        return Error{QStringLiteral("Could not rename %1 to %2: %3.")
                         .arg(from, to, QString::fromLocal8Bit(error.message().c_str()))};
    return {};
}

// Asks the system to put the file's contents on disk, so a rename that follows cannot leave an
// empty file behind after a power cut.
void syncToDisk(QFile& file) {
    native::syncToDisk(file);
}

// Makes the files consistent after an interrupted compaction: a stray compaction file beside
// the store file is dropped; a compaction file alone is the finished rewrite and becomes the
// store file; with neither, the store starts empty.
Result<> settleFiles(const QString& storePath, const QString& compactionPath) {
    const bool haveStore = QFileInfo::exists(storePath);
    const bool haveCompaction = QFileInfo::exists(compactionPath);
    if (haveStore && haveCompaction) {
        if (!QFile::remove(compactionPath))
            qCWarning(lcStore).noquote() << "Could not delete the stray file" << compactionPath;
        return {};
    }
    if (haveCompaction) {
        qCWarning(lcStore).noquote() << "Restoring compacted file.";
        return renameReplacing(compactionPath, storePath);
    }
    if (!haveStore) {
        QFile created(storePath);
        if (!created.open(QIODevice::WriteOnly))
            return Error{
                QStringLiteral("Could not create %1: %2.").arg(storePath, created.errorString())};
    }
    return {};
}

} // namespace

Result<std::unique_ptr<BoxFile>> BoxFile::open(const QString& folder, const QString& boxName) {
    if (!QDir().mkpath(folder))
        return Error{QStringLiteral("Could not create the folder %1.").arg(folder)};

    std::unique_ptr<BoxFile> file(new BoxFile);
    const QString base = boxName.toLower();
    file->m_storePath = joinLocalPath(folder, base + QLatin1String(kStoreExtension));
    file->m_compactionPath = joinLocalPath(folder, base + QLatin1String(kCompactionExtension));

    // The lock comes first: a second copy of the program must not touch the files of the one
    // that runs, not even to tidy up after what looks like an interrupted compaction.
    auto lock = FileLock::acquire(joinLocalPath(folder, base + QLatin1String(kLockExtension)));
    if (!lock)
        return Error{lock.error()};
    file->m_lock = std::move(*lock);

    if (Result<> settled = settleFiles(file->m_storePath, file->m_compactionPath); !settled)
        return Error{settled.error()};
    if (Result<> opened = file->openHandles(); !opened)
        return Error{opened.error()};
    file->m_writeOffset = file->m_reader.size();
    return file;
}

Result<> BoxFile::openHandles() {
    m_reader.setFileName(m_storePath);
    m_appender.setFileName(m_storePath);
    // Unbuffered: a read after an append must see the file, not a stale buffer; a failed
    // write must show at once, not at some later flush.
    if (!m_reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Error{QStringLiteral("Could not open %1 for reading: %2.")
                         .arg(m_storePath, m_reader.errorString())};
    if (!m_appender.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const QString reason = m_appender.errorString();
        m_reader.close();
        return Error{QStringLiteral("Could not open %1 for writing: %2.").arg(m_storePath, reason)};
    }
    return {};
}

void BoxFile::closeHandles() {
    m_reader.close();
    m_appender.close();
}

Result<QByteArray> BoxFile::readAll() {
    const auto failed = [this] {
        return Error{
            QStringLiteral("Could not read %1: %2.").arg(m_storePath, m_reader.errorString())};
    };
    if (!m_reader.seek(0))
        return failed();
    QByteArray bytes = m_reader.readAll();
    if (m_reader.error() != QFileDevice::NoError)
        return failed();
    return bytes;
}

Result<> BoxFile::truncate(qint64 size) {
    if (!m_appender.resize(size))
        return Error{QStringLiteral("Could not cut %1 off at byte %2: %3.")
                         .arg(m_storePath)
                         .arg(size)
                         .arg(m_appender.errorString())};
    m_writeOffset = size;
    return {};
}

Result<> BoxFile::append(const QByteArray& bytes) {
    if (m_broken)
        return Error{*m_broken};
    const qint64 written = m_appender.write(bytes);
    if (written == bytes.size()) {
        m_writeOffset += written;
        return {};
    }
    const QString error =
        QStringLiteral("Could not write to %1: %2.").arg(m_storePath, m_appender.errorString());
    m_appender.unsetError();
    // Part of the buffer may have reached the file; cut it away so the next frame starts at the
    // write offset again.
    if (!m_appender.resize(m_writeOffset)) {
        m_broken = QStringLiteral("%1 could not be restored after a failed write; changes are no "
                                  "longer saved until the program restarts.")
                       .arg(m_storePath);
        qCWarning(lcStore).noquote() << *m_broken;
    }
    return Error{error};
}

Result<> BoxFile::copyFrames(const std::vector<FrameSpan>& frames) {
    QFile out(m_compactionPath);
    const auto failed = [&out] {
        return Error{QStringLiteral("Could not compact box: %1.").arg(out.errorString())};
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failed();
    QByteArray buffer(kCopyBufferSize, Qt::Uninitialized);
    qint64 filled = 0;
    const auto flush = [&]() {
        const bool ok = out.write(buffer.constData(), filled) == filled;
        filled = 0;
        return ok;
    };
    for (const FrameSpan& frame : frames) {
        if (!m_reader.seek(frame.offset))
            return Error{unexpectedEofMessage()};
        qint64 left = frame.length;
        while (left > 0) {
            if (filled == kCopyBufferSize && !flush())
                return failed();
            const qint64 wanted = qMin(left, kCopyBufferSize - filled);
            const qint64 got = m_reader.read(buffer.data() + filled, wanted);
            if (got <= 0)
                return Error{unexpectedEofMessage()};
            filled += got;
            left -= got;
        }
    }
    if (filled > 0 && !flush())
        return failed();
    syncToDisk(out);
    return {};
}

Result<> BoxFile::compact(const std::vector<FrameSpan>& liveFrames) {
    if (m_broken)
        return Error{*m_broken};
    if (Result<> copied = copyFrames(liveFrames); !copied)
        return copied;

    closeHandles();
    const Result<> renamed = renameReplacing(m_compactionPath, m_storePath);
    if (Result<> opened = openHandles(); !opened) {
        m_broken = opened.error();
        return opened;
    }
    if (!renamed)
        return Error{QStringLiteral("Could not compact box: %1").arg(renamed.error())};
    qint64 total = 0;
    for (const FrameSpan& frame : liveFrames)
        total += frame.length;
    m_writeOffset = total;
    return {};
}

} // namespace dravnel::store
