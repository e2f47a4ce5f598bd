#include "store/box_file.h"

#include "platform/native.h"
#include "platform/platform.h"

#include <QDebug>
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
std::optional<QString> renameReplacing(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(native::filesystemPath(from), native::filesystemPath(to), error);
    if (error)
        return QStringLiteral("Could not rename %1 to %2: %3.")
            .arg(from, to, QString::fromLocal8Bit(error.message().c_str()));
    return std::nullopt;
}

// Asks the system to put the file's contents on disk, so a rename that follows cannot leave an
// empty file behind after a power cut.
void syncToDisk(QFile& file) {
    native::syncToDisk(file);
}

// Makes the files consistent after an interrupted compaction: a stray compaction file beside
// the store file is dropped; a compaction file alone is the finished rewrite and becomes the
// store file; with neither, the store starts empty.
std::optional<QString> settleFiles(const QString& storePath, const QString& compactionPath) {
    const bool haveStore = QFileInfo::exists(storePath);
    const bool haveCompaction = QFileInfo::exists(compactionPath);
    if (haveStore && haveCompaction) {
        if (!QFile::remove(compactionPath))
            qWarning().noquote() << "Could not delete the stray file" << compactionPath;
        return std::nullopt;
    }
    if (haveCompaction) {
        qWarning().noquote() << "Restoring compacted file.";
        return renameReplacing(compactionPath, storePath);
    }
    if (!haveStore) {
        QFile created(storePath);
        if (!created.open(QIODevice::WriteOnly))
            return QStringLiteral("Could not create %1: %2.").arg(storePath, created.errorString());
    }
    return std::nullopt;
}

} // namespace

std::variant<std::unique_ptr<BoxFile>, QString> BoxFile::open(const QString& folder,
                                                              const QString& boxName) {
    if (!QDir().mkpath(folder))
        return QStringLiteral("Could not create the folder %1.").arg(folder);

    std::unique_ptr<BoxFile> file(new BoxFile);
    const QString base = boxName.toLower();
    file->m_storePath = joinLocalPath(folder, base + QLatin1String(kStoreExtension));
    file->m_compactionPath = joinLocalPath(folder, base + QLatin1String(kCompactionExtension));

    // The lock comes first: a second copy of the program must not touch the files of the one
    // that runs, not even to tidy up after what looks like an interrupted compaction.
    auto lock = FileLock::acquire(joinLocalPath(folder, base + QLatin1String(kLockExtension)));
    if (auto* error = std::get_if<QString>(&lock))
        return *error;
    file->m_lock = std::move(std::get<std::unique_ptr<FileLock>>(lock));

    if (auto error = settleFiles(file->m_storePath, file->m_compactionPath))
        return *error;
    if (auto error = file->openHandles())
        return *error;
    file->m_writeOffset = file->m_reader.size();
    return file;
}

std::optional<QString> BoxFile::openHandles() {
    m_reader.setFileName(m_storePath);
    m_appender.setFileName(m_storePath);
    // Unbuffered: a read after an append must see the file, not a stale buffer; a failed
    // write must show at once, not at some later flush.
    if (!m_reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QStringLiteral("Could not open %1 for reading: %2.")
            .arg(m_storePath, m_reader.errorString());
    if (!m_appender.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const QString reason = m_appender.errorString();
        m_reader.close();
        return QStringLiteral("Could not open %1 for writing: %2.").arg(m_storePath, reason);
    }
    return std::nullopt;
}

void BoxFile::closeHandles() {
    m_reader.close();
    m_appender.close();
}

std::variant<QByteArray, QString> BoxFile::readAll() {
    if (!m_reader.seek(0))
        return QStringLiteral("Could not read %1: %2.").arg(m_storePath, m_reader.errorString());
    QByteArray bytes = m_reader.readAll();
    if (m_reader.error() != QFileDevice::NoError)
        return QStringLiteral("Could not read %1: %2.").arg(m_storePath, m_reader.errorString());
    return bytes;
}

std::optional<QString> BoxFile::truncate(qint64 size) {
    if (!m_appender.resize(size))
        return QStringLiteral("Could not cut %1 off at byte %2: %3.")
            .arg(m_storePath)
            .arg(size)
            .arg(m_appender.errorString());
    m_writeOffset = size;
    return std::nullopt;
}

std::optional<QString> BoxFile::append(const QByteArray& bytes) {
    if (m_broken)
        return m_broken;
    const qint64 written = m_appender.write(bytes);
    if (written == bytes.size()) {
        m_writeOffset += written;
        return std::nullopt;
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
        qWarning().noquote() << *m_broken;
    }
    return error;
}

std::optional<QString> BoxFile::copyFrames(const std::vector<FrameSpan>& frames) {
    QFile out(m_compactionPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return QStringLiteral("Could not compact box: %1.").arg(out.errorString());
    QByteArray buffer(kCopyBufferSize, Qt::Uninitialized);
    qint64 filled = 0;
    const auto flush = [&]() {
        const bool ok = out.write(buffer.constData(), filled) == filled;
        filled = 0;
        return ok;
    };
    for (const FrameSpan& frame : frames) {
        if (!m_reader.seek(frame.offset))
            return unexpectedEofMessage();
        qint64 left = frame.length;
        while (left > 0) {
            if (filled == kCopyBufferSize && !flush())
                return QStringLiteral("Could not compact box: %1.").arg(out.errorString());
            const qint64 wanted = qMin(left, kCopyBufferSize - filled);
            const qint64 got = m_reader.read(buffer.data() + filled, wanted);
            if (got <= 0)
                return unexpectedEofMessage();
            filled += got;
            left -= got;
        }
    }
    if (filled > 0 && !flush())
        return QStringLiteral("Could not compact box: %1.").arg(out.errorString());
    syncToDisk(out);
    return std::nullopt;
}

std::optional<QString> BoxFile::compact(const std::vector<FrameSpan>& liveFrames) {
    if (m_broken)
        return m_broken;
    if (auto error = copyFrames(liveFrames))
        return error;

    closeHandles();
    const auto renamed = renameReplacing(m_compactionPath, m_storePath);
    if (auto error = openHandles()) {
        m_broken = *error;
        return error;
    }
    if (renamed)
        return QStringLiteral("Could not compact box: %1").arg(*renamed);
    qint64 total = 0;
    for (const FrameSpan& frame : liveFrames)
        total += frame.length;
    m_writeOffset = total;
    return std::nullopt;
}

} // namespace dravnel::store
