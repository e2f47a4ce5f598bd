#include "ui/ui_logging.h"

namespace dravnel {

Q_LOGGING_CATEGORY(lcUi, "dravnel.ui")

} // namespace dravnel
