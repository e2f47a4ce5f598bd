#include "services/files/file_methods.h"

#include "app_data/app_data.h"
#include "common/logging.h"
#include "methods/path_names.h"
#include "platform/platform.h"
#include "services/files/file_errors.h"
#include "services/files/part_file.h"
#include "services/files/paths_info.h"
#include "services/files/peer_file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <nlohmann/json.hpp>

namespace dravnel {

void FileMethods::pickFiles(FilePicker* picker, std::function<void(QStringList paths)> done) {
    if (!picker) {
        done({});
        return;
    }
    picker->pickFiles(std::move(done));
}

Result<FileModel> FileMethods::extractFileData(const QString& path) {
    if (path.isEmpty())
        return Error{QStringLiteral("No file name specified")};
    // Opening a FIFO or device would block or never end; only plain files are served.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Error{QStringLiteral("Not a regular file: %1").arg(path)};
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return Error{QStringLiteral("Cannot open %1: %2").arg(path, file->errorString())};
    const QString name = methods::localFileName(path);
    const qint64 size = file->size();
    return FileModel::fromFileData(name, size, std::move(file));
}

void FileMethods::clearCache() {}

// --- receiving side ---

namespace {

const QString kSaveFolderName = QStringLiteral("Dravnel");

// How many "name (n).ext" alternatives are tried before giving up on a taken name.
constexpr int kMaxAlternatives = 10000;

QString joinWithSeparator(const QString& folder, const QString& name) {
    const QChar separator = Platform::instance().pathSeparator();
    if (folder.endsWith(separator) || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + separator + name;
}

bool isTaken(const QString& path) {
    const QFileInfo info(path);
    // A dangling link counts as taken: creating through it would write elsewhere.
    return info.exists() || info.isSymLink();
}

// Creates `path` as a new empty file; fails if anything exists there already.
bool createNew(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

// The fallback when a name cannot be created at all: a random number before its first dot.
QString withRandomNumber(const QString& folder, const QString& name) {
    const int number = int(QRandomGenerator::global()->bounded(1000));
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    QString changed = name;
    changed.insert(dot < 0 ? name.size() : dot, QString::number(number));
    return joinWithSeparator(folder, changed);
}

Error noSaveFolder() {
    return Error{QStringLiteral("there is no folder to save into")};
}

// The file name an exported text is written to: the typed name up to its first dot, ".txt".
QString textFileName(const QString& typedName) {
    return makeSafeFileName(typedName.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".txt"));
}

} // namespace

std::optional<QString> FileMethods::getSaveDirectory() {
    std::optional<QString> base = app_data::saveFolder();
    const bool chosen = base.has_value();
    if (!base)
        base = Platform::instance().downloadsFolder();
    if (!base)
        return std::nullopt;
    const QString folder = joinWithSeparator(*base, kSaveFolderName);
    // A chosen base folder that has gone (an unplugged drive) is not made again: one level
    // only. The system's Downloads folder may simply not exist yet on a fresh account.
    if (QFileInfo(folder).isDir() || (chosen ? QDir().mkdir(folder) : QDir().mkpath(folder)))
        return folder;
    qCDebug(lcFiles).noquote() << QStringLiteral("Unable to create directory at ") + folder;
    return base;
}

namespace {

// A received file never replaces an existing one: the first "name (n).ext" free together with
// its ".part" is taken by creating that ".part" empty, and that path is the one the download
// writes and the history records.
std::optional<QString> reserveName(const QString& folder, const QString& name) {
    for (int n = 0; n <= kMaxAlternatives; ++n) {
        const QString path = joinWithSeparator(folder, n == 0 ? name : numberedFileName(name, n));
        if (isTaken(path))
            continue;
        const QString part = files::partPathOf(path);
        if (createNew(part))
            return path;
        if (!isTaken(part))
            break; // the name cannot be created at all; numbering will not help
    }
    const QString fallback = withRandomNumber(folder, name);
    if (isTaken(fallback) || isTaken(files::partPathOf(fallback)))
        return std::nullopt;
    return fallback;
}

constexpr int kMaxFolderDepth = 32;

} // namespace

std::optional<QString> FileMethods::getSavePath(const QString& folder, const QString& pathOrName,
                                                const SenderModel& sender) {
    return reserveName(folder, makeSafeFileName(peerBaseName(pathOrName, peerSeparator(sender))));
}

namespace {

// The body of getSavePathInFolder, saying why a file cannot go to its place in the folder.
Result<QString> placeInFolder(const QString& base, const QString& relativePath,
                              QHash<QString, QString>& topFolders) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList pieces;
    for (const QString& piece : relativePath.split(separators, Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String(".."))
            return Error{QStringLiteral("the path climbs out of its folder")};
        pieces.append(makeSafeFileName(piece));
    }
    if (pieces.size() < 2)
        return Error{QStringLiteral("the path names no folder")};
    if (pieces.size() > kMaxFolderDepth)
        return Error{QStringLiteral("the path is more than %1 levels deep").arg(kMaxFolderDepth)};
    QString top = topFolders.value(pieces.first());
    if (top.isEmpty() || !QFileInfo(top).isDir()) {
        // Made new, never merged into a folder that is there already.
        for (int n = 0; n <= kMaxAlternatives && top.isEmpty(); ++n) {
            const QString candidate = joinWithSeparator(
                base, n == 0 ? pieces.first() : numberedFileName(pieces.first(), n));
            if (QDir().mkdir(candidate))
                top = candidate;
            else if (!isTaken(candidate))
                return Error{QStringLiteral("cannot create the folder %1").arg(candidate)};
        }
        if (top.isEmpty())
            return Error{QStringLiteral("no free name for the folder %1").arg(pieces.first())};
        topFolders.insert(pieces.first(), top);
    }
    QString folder = top;
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        folder = joinWithSeparator(folder, pieces.at(i));
        const QFileInfo info(folder);
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return Error{QStringLiteral("%1 is not a folder").arg(folder)};
        if (!info.exists() && !QDir().mkdir(folder))
            return Error{QStringLiteral("cannot create the folder %1").arg(folder)};
    }
    if (std::optional<QString> reserved = reserveName(folder, pieces.last()))
        return *reserved;
    return Error{QStringLiteral("no free name for the file in %1").arg(folder)};
}

} // namespace

std::optional<QString> FileMethods::getSavePathInFolder(const QString& folder,
                                                        const QString& relativePath,
                                                        QHash<QString, QString>& topFolders) {
    Result<QString> placed = placeInFolder(folder, relativePath, topFolders);
    if (!placed) {
        qCDebug(lcFiles).noquote()
            << QStringLiteral("Saving %1 without its folder: %2").arg(relativePath, placed.error());
        return std::nullopt;
    }
    return std::move(*placed);
}

std::optional<QString> FileMethods::interruptedSavePath(const QString& folder,
                                                        const QString& pathOrName,
                                                        const SenderModel& sender) {
    const QString name = makeSafeFileName(peerBaseName(pathOrName, peerSeparator(sender)));
    // The names getSavePath would have reserved, in its order, up to the first free one.
    for (int n = 0; n <= kMaxAlternatives; ++n) {
        const QString path = joinWithSeparator(folder, n == 0 ? name : numberedFileName(name, n));
        if (isTaken(path))
            continue;
        const QFileInfo part(files::partPathOf(path));
        if (part.isFile() && !part.isSymLink())
            return path;
        if (!isTaken(part.filePath()))
            return std::nullopt;
    }
    return std::nullopt;
}

void FileMethods::getFileNames(PeerNetwork& network, const SenderModel& sender,
                               std::function<void(std::optional<QStringList> names)> done) {
    PathsInfo::fetch(
        network, sender, [sender, done = std::move(done)](const Result<PathsInfo>& info) {
            const Result<QStringList> names = [&]() -> Result<QStringList> {
                if (!info)
                    return Error{info.error()};
                if (const std::optional<QStringList> names = info->displayNames(sender))
                    return *names;
                return Error{QStringLiteral("a package path has fewer than five pieces")};
            }();
            if (!names) {
                qCDebug(lcFiles).noquote()
                    << QStringLiteral("Cannot get the file names: ") + names.error();
                done(std::nullopt);
                return;
            }
            done(*names);
        });
}

QString FileMethods::getTextFilePath(const QString& folder, const QString& typedName) {
    return joinWithSeparator(folder, textFileName(typedName));
}

Result<QString> FileMethods::saveTextFile(const std::optional<QString>& folder, const QString& text,
                                          const QString& typedName) {
    if (!folder)
        return noSaveFolder();
    const QString path = getTextFilePath(*folder, typedName);
    // Written aside and renamed into place, so a failed write leaves an older file intact.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return path;
    const QString reason = files::errorText(file);
    file.cancelWriting();
    return Error{QStringLiteral("cannot write %1: %2").arg(path, reason)};
}

Result<> FileMethods::editDirectoryPath(const QString& folder) {
    return app_data::setSaveFolder(folder);
}

} // namespace dravnel
