#pragma once

#include "common/result.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

namespace dravnel {

// One file a browser visitor uploads into the save folder. Its name is cleaned like every
// received name and made unique (an empty file holds it, so nothing is ever overwritten); the
// bytes go to "NAME.part" beside it as they arrive and are renamed into place once all the
// announced bytes came. Anything short of that (a dropped connection, a failed write) removes
// both files.
class BrowserUpload {
public:
    // The bytes free where `folder` lives.
    using FreeSpace = std::function<qint64(const QString& folder)>;

    // The free space as the file system reports it.
    static qint64 systemFreeSpace(const QString& folder);

    // Reserves the name in `folder` (nullopt: there is none) for a file of `length` bytes named
    // `name` by the visitor, after checking that it fits into the free space, and opens the part
    // file. Reasons name no local path: the visitor is told them.
    static Result<std::unique_ptr<BrowserUpload>> start(const std::optional<QString>& folder,
                                                        const QString& name, qint64 length,
                                                        const FreeSpace& freeSpace);
    ~BrowserUpload();
    BrowserUpload(const BrowserUpload&) = delete;
    BrowserUpload& operator=(const BrowserUpload&) = delete;

    // Appends a piece; false (and the reason in error()) when it could not be written or goes
    // beyond the announced length.
    bool write(QByteArrayView chunk);
    // Moves the complete file into place and answers its path.
    Result<QString> finish();
    // Removes what was written and the reserved name.
    void discard();

    QString path() const { return m_path; }
    QString fileName() const;
    qint64 received() const { return m_received; }
    qint64 length() const { return m_length; }
    QString error() const { return m_error; }

private:
    BrowserUpload(QString path, qint64 length);

    QString m_path;
    QFile m_part;
    qint64 m_length = 0;
    qint64 m_received = 0;
    QString m_error;
    bool m_done = false;
};

} // namespace dravnel
