/*
 * A BrowserUpload comes only from start, which checks the free space, reserves a unique name
 * through FileMethods::getSavePath and opens the part file. write then appends and counts chunks,
 * and finish or discard ends the upload. m_done marks that end: once it is set, write and finish
 * refuse and discard does nothing. The destructor calls discard, so an upload dropped before
 * finish loses its part file.
 */
#include "services/receive/browser_upload.h"

#include "common/logging.h"
#include "models/sender_model.h"
#include "services/files/file_errors.h"
#include "services/files/file_methods.h"
#include "services/files/part_file.h"

#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

namespace dravnel {

qint64 BrowserUpload::systemFreeSpace(const QString& folder) {
    const QStorageInfo storage(folder);
    // -1 means unknown, and start then skips the space check instead of refusing.
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

Result<std::unique_ptr<BrowserUpload>> BrowserUpload::start(const std::optional<QString>& folder,
                                                            const QString& name, qint64 length,
                                                            const FreeSpace& freeSpace) {
    if (!folder)
        return Error{QStringLiteral("There is no folder to save into")};
    const qint64 free = freeSpace ? freeSpace(*folder) : systemFreeSpace(*folder);
    // Example: a 10 MB file against 4 MB free is refused; with free at -1 any length goes through.
    if (free >= 0 && length > free) {
        const QLocale locale = QLocale::c();
        return Error{QStringLiteral("Not enough free space: the file needs %1, %2 is free")
                         .arg(locale.formattedDataSize(length), locale.formattedDataSize(free))};
    }
    // A browser names its files without folders; whatever separator a name holds is cut as for
    // any peer's name.
    SenderModel visitor;
    visitor.os = QStringLiteral("browser");
    const std::optional<QString> path = FileMethods::getSavePath(*folder, name, visitor);
    if (!path)
        return Error{QStringLiteral("No free name for the file in the save folder")};
    std::unique_ptr<BrowserUpload> upload(new BrowserUpload(*path, length));
    if (!files::openPartForWriting(upload->m_part)) {
        const QString reason = files::errorText(upload->m_part);
        upload->discard();
        return Error{QStringLiteral("Cannot write the file: ") + reason};
    }
    return upload;
}

BrowserUpload::BrowserUpload(QString path, qint64 length)
    : m_path(std::move(path))
    , m_part(files::partPathOf(m_path))
    , m_length(length) {}

BrowserUpload::~BrowserUpload() {
    discard();
}

QString BrowserUpload::fileName() const {
    return QFileInfo(m_path).fileName();
}

bool BrowserUpload::write(QByteArrayView chunk) {
    if (m_done || !m_part.isOpen())
        return false;
    // Checked against what is left. A 100-byte chunk when 60 bytes remain is refused whole, and
    // nothing of it is written.
    if (chunk.size() > m_length - m_received) {
        m_error = QStringLiteral("More bytes than announced");
        return false;
    }
    if (m_part.write(chunk.data(), chunk.size()) != chunk.size()) {
        m_error = QStringLiteral("Cannot write the file: ") + files::errorText(m_part);
        return false;
    }
    m_received += chunk.size();
    return true;
}

Result<QString> BrowserUpload::finish() {
    if (m_done)
        return Error{QStringLiteral("The upload has ended")};
    // Example: 900 of 1000 announced bytes ends here, and the part file is removed.
    if (m_received != m_length) {
        discard();
        return Error{QStringLiteral("The file is incomplete")};
    }
    // Closing flushes buffered bytes, so a write error may first show here. It is checked before
    // the rename.
    m_part.close();
    if (m_part.error() != QFileDevice::NoError) {
        const QString reason = QStringLiteral("Cannot write the file: ") + files::errorText(m_part);
        discard();
        return Error{reason};
    }
    const Result<QString> placed = files::movePartIntoPlace(m_path);
    if (!placed) {
        const QString reason = QStringLiteral("Cannot move the file into place");
        qCDebug(lcReceive).noquote() << placed.error();
        discard();
        return Error{reason};
    }
    // movePartIntoPlace may answer a path other than m_path. Its answer is what path() and the
    // caller get from now on.
    m_path = *placed;
    m_done = true;
    return m_path;
}

void BrowserUpload::discard() {
    if (m_done)
        return;
    // Set first, so write and finish refuse afterwards and a second discard, from the destructor
    // for instance, does nothing.
    m_done = true;
    m_part.close();
    QFile::remove(m_part.fileName());
}

} // namespace dravnel
