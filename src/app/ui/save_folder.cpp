/*
 * Finds the save folder as a "Dravnel" folder inside a base: the stored base when the store is
 * open and holds non-empty text, else the platform's downloads folder.
 */
#include "ui/save_folder.h"

#include "platform/platform.h"
#include "startup/startup.h"
#include "store/box.h"

#include <QDir>
#include <QFileInfo>

namespace dravnel::save_folder {

// Interim: mirrors FileMethods::getSaveDirectory/editDirectoryPath until the receiving side's
// save locations are part of the core; then these two forward to them.
namespace {
const QString kDirectoryPathKey = QStringLiteral("directoryPath");
}

std::optional<QString> current() {
    std::optional<QString> base;
    if (store::Store::isOpen(startup::kBoxName)) {
        const auto value = store::Store::box(startup::kBoxName).get(kDirectoryPathKey);
        // A missing key, a value that is not text, or empty text all fall back to the downloads
        // folder.
        if (const auto text = value ? value->toText() : std::nullopt; text && !text->isEmpty())
            base = *text;
    }
    const bool chosen = base.has_value();
    if (!base)
        base = Platform::instance().downloadsFolder();
    if (!base)
        return std::nullopt;
    const QString folder = joinLocalPath(*base, QStringLiteral("Dravnel"));
    // Under a chosen base only the last level is created (mkdir), while the downloads base may get
    // missing parents too (mkpath); when the folder cannot be made, the base itself is returned.
    if (QFileInfo(folder).isDir() || (chosen ? QDir().mkdir(folder) : QDir().mkpath(folder)))
        return folder;
    return base;
}

void choose(const QString& base) {
    // While the store is closed nothing is stored and the choice is lost.
    if (store::Store::isOpen(startup::kBoxName))
        store::Store::box(startup::kBoxName).put(kDirectoryPathKey, base);
}

} // namespace dravnel::save_folder
