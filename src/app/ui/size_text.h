#pragma once

#include <QString>

namespace dravnel {

// A size as people read it in lists: "4 bytes", "1.2 KB", "3.4 GB" (units of 1024, one decimal,
// in the window's language).
QString sizeText(qint64 bytes);

} // namespace dravnel
