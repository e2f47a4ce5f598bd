#pragma once

#include "common/result.h"
#include "models/file_model.h"
#include "models/sender_model.h"
#include "services/files/file_picker.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace dravnel {

class PeerNetwork;

// File operations of both sides. Stateless: every operation reads what it needs afresh.
class FileMethods {
public:
    // --- sending side ---

    // Asks `picker` (the one in ServiceHooks); without one, answers an empty list.
    static void pickFiles(FilePicker* picker, std::function<void(QStringList paths)> done);
    // The model of one local file, or the file system's description of why it cannot be read.
    static Result<FileModel> extractFileData(const QString& path);
    // Nothing is cached between shares; kept so a finished share has one place to tidy up.
    static void clearCache();

    // --- receiving side: where received files and exported texts go ---

    // The "Dravnel" folder under the chosen base folder or Downloads, created when needed; the
    // base folder itself when that fails; nullopt when there is neither a stored folder nor a
    // Downloads folder.
    static std::optional<QString> getSaveDirectory();
    // The functions below save into `folder`: getSaveDirectory(), or the folder chosen for the
    // run (ServiceHooks::saveFolder, the CLI's "--output").

    // The local path in `folder` a file of the sender's `pathOrName` is saved under; never an
    // existing file's. The name is held by its ".part", created empty (see files::partPathOf).
    static std::optional<QString> getSavePath(const QString& folder, const QString& pathOrName,
                                              const SenderModel& sender);
    // The local path of a file a sender shared inside a folder: `relativePath` ("Photos/a/b.jpg",
    // "/"- or "\\"-separated) recreated under `folder`, every piece cleaned as names
    // are. The top folder is made unique like a file ("Photos (1)") the first time it is met
    // and remembered in `topFolders` (one map per transfer). nullopt when the path has no
    // folder part, climbs with "..", nests too deeply, or cannot be created: the file is then
    // saved flat, and the reason goes to the debug console ("dravnel.files").
    static std::optional<QString> getSavePathInFolder(const QString& folder,
                                                      const QString& relativePath,
                                                      QHash<QString, QString>& topFolders);
    // The path an interrupted earlier download of `pathOrName` left: a free name with
    // "NAME.part" beside it. The caller makes sure no running download owns it.
    static std::optional<QString> interruptedSavePath(const QString& folder,
                                                      const QString& pathOrName,
                                                      const SenderModel& sender);
    // Display names of the sender's files, in order; asks the sender for its paths over
    // `network` (the request belongs to it).
    static void getFileNames(PeerNetwork& network, const SenderModel& sender,
                             std::function<void(std::optional<QStringList> names)> done);
    static QString getTextFilePath(const QString& folder, const QString& typedName);
    // Writes `text` in UTF-8 under getTextFilePath(folder, typedName), replacing an earlier
    // export of that name: the path written, or why the text could not be saved (nullopt: there
    // is no folder to save into).
    static Result<QString> saveTextFile(const std::optional<QString>& folder, const QString& text,
                                        const QString& typedName);
    // Stores `folder` as the base of the save folder.
    static Result<> editDirectoryPath(const QString& folder);
};

} // namespace dravnel
