#pragma once

#include <QLoggingCategory>

namespace dravnel {

// What the desktop program's window side logs: "dravnel.ui" (QT_LOGGING_RULES="dravnel.ui=false"
// quiets it, "dravnel.ui.debug=true" shows its details).
Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace dravnel
