#pragma once

#include <QString>

namespace dravnel {

class SnackBarQueue;

// Opens a file of one of the program's lists (history, received files) with the system's
// handler, or says "Unable to open the file". A program (by its extension) that came from
// another device is never started this way: its folder is opened instead, with a message.
// True when something was opened.
bool openListedFile(const QString& path, bool cameFromAnotherDevice, SnackBarQueue& snackBar);

} // namespace dravnel
