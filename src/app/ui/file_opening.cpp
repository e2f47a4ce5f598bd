#include "ui/file_opening.h"

#include "methods/open_file.h"
#include "ui/snack_bar_queue.h"

#include <QFileInfo>

namespace dravnel {

bool openListedFile(const QString& path, bool cameFromAnotherDevice, SnackBarQueue& snackBar) {
    if (cameFromAnotherDevice && methods::looksLikeProgram(path) && QFileInfo::exists(path)) {
        if (methods::openLocalFile(QFileInfo(path).absolutePath())) {
            snackBar.showPlainSnackBar(
                QStringLiteral("This file is a program: its folder is shown instead"));
            return true;
        }
    } else if (methods::openLocalFile(path)) {
        return true;
    }
    snackBar.showPlainSnackBar(QStringLiteral("Unable to open the file"));
    return false;
}

} // namespace dravnel
