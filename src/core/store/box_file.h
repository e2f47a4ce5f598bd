#pragma once

#include "common/result.h"
#include "store/file_lock.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace dravnel::store {

// Where one frame lies in the store file.
struct FrameSpan {
    qint64 offset = 0;
    quint32 length = 0;
};

// The three files of one box on disk: the store file (a sequence of frames), the compaction file
// beside it and the lock file. Knows nothing of keys and values.
class BoxFile {
public:
    // File names are the box name in lower case with these extensions.
    static constexpr const char* kStoreExtension = ".box";
    static constexpr const char* kCompactionExtension = ".boxc";
    static constexpr const char* kLockExtension = ".lock";

    // Makes the folder, takes the lock, settles the files left by an interrupted compaction and
    // opens the store file for reading and appending.
    static Result<std::unique_ptr<BoxFile>> open(const QString& folder, const QString& boxName);

    QString storePath() const { return m_storePath; }
    QString compactionPath() const { return m_compactionPath; }

    // Where the next frame goes: the end of the file's sound frames.
    qint64 writeOffset() const { return m_writeOffset; }

    // The whole store file.
    Result<QByteArray> readAll();

    // Cuts the file off at `size`, which becomes the write offset.
    Result<> truncate(qint64 size);

    // Appends `bytes` with one write. On failure the file is cut back to the old end and the
    // reason returned; when even that fails, every later write is refused.
    Result<> append(const QByteArray& bytes);

    // Rewrites the store file to hold exactly the given frames, in that order, through the
    // compaction file. On failure the store file is left as it was.
    Result<> compact(const std::vector<FrameSpan>& liveFrames);

private:
    BoxFile() = default;
    Result<> openHandles();
    void closeHandles();
    Result<> copyFrames(const std::vector<FrameSpan>& frames);

    QString m_storePath;
    QString m_compactionPath;
    std::unique_ptr<FileLock> m_lock;
    QFile m_reader;
    QFile m_appender;
    qint64 m_writeOffset = 0;
    std::optional<QString> m_broken; // why writes are refused, once the file is in doubt
};

} // namespace dravnel::store
