#pragma once

#include <QString>
#include <QStringList>

namespace dravnel {

// The files of a share as chosen: plain files as they are, and each folder replaced by its
// regular files, recursively, in a stable order. Links are not followed, so nothing outside a
// chosen folder is shared through one.
struct SharedFiles {
    QStringList paths;         // full local paths, as "/getpaths" lists them
    QStringList relativePaths; // per path: its name, or "Folder/sub/name" for a folder's file

    static SharedFiles expand(const QStringList& chosen);
    // True when a folder was chosen, so the relative paths say more than the names.
    bool hasFolders() const;
};

} // namespace dravnel
