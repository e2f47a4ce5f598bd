/*
 * Opens a listed file with the system, or the file's folder instead when it is a program from
 * another device, and reports the outcome in the snack bar.
 */
#include "ui/file_opening.h"

#include "methods/open_file.h"
#include "ui/snack_bar_queue.h"
#include "ui/ui_logging.h"

#include <QFileInfo>

namespace dravnel {

bool openListedFile(const QString& path, bool cameFromAnotherDevice, SnackBarQueue& snackBar) {
    // A program is only swapped for its folder while it still exists on disk; otherwise the path
    // is opened as it is.
    const bool program =
        cameFromAnotherDevice && methods::looksLikeProgram(path) && QFileInfo::exists(path);
    const Result<> opened = methods::openLocalFile(program ? QFileInfo(path).absolutePath() : path);
    if (opened) {
        if (program)
            snackBar.showPlainSnackBar(
                QStringLiteral("This file is a program: its folder is shown instead"));
        return true;
    }
    qCDebug(lcUi).noquote() << opened.error();
    snackBar.showPlainSnackBar(QStringLiteral("Unable to open the file"));
    return false;
}

} // namespace dravnel
