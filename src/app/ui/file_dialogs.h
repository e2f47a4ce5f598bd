#pragma once

#include <QString>

class QFileDialog;

namespace dravnel::file_dialogs {

// Qt's file dialogs: the desktop's own through the platform theme (the XDG desktop portal or
// GTK), Qt's widget dialog where the desktop offers none. Both allow several files at once.
// They need a QApplication; without one (the view tests) there is no dialog and the pickers wait
// for a scripted answer.
bool available();

// A dialog for existing files, several at once, opening in `startFolder`. It deletes itself
// once closed; the caller connects to finished() and opens it.
QFileDialog* filesDialog(const QString& startFolder);

// A dialog for one folder, titled `title` (none by default), opening in `startFolder`.
QFileDialog* folderDialog(const QString& startFolder, const QString& title = {});

} // namespace dravnel::file_dialogs
