#pragma once

#include <QFileDevice>
#include <QString>

namespace dravnel::files {

// Why a file operation failed, in words a person understands: a full disk is "No space left on
// the disk" (the system's own text is sometimes just "Unknown error"), other failures the
// system's description, or the kind of failure when the system gave none.
QString errorText(const QFileDevice& file);

} // namespace dravnel::files
