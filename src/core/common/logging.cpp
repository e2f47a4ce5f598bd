/*
 * Defines the core's logging categories that the header declares, each named under the "dravnel"
 * prefix so logging rules can filter one area.
 */
#include "common/logging.h"

namespace dravnel {

Q_LOGGING_CATEGORY(lcHttp, "dravnel.http")
Q_LOGGING_CATEGORY(lcSend, "dravnel.send")
Q_LOGGING_CATEGORY(lcReceive, "dravnel.receive")
Q_LOGGING_CATEGORY(lcFiles, "dravnel.files")
Q_LOGGING_CATEGORY(lcStore, "dravnel.store")
Q_LOGGING_CATEGORY(lcHistory, "dravnel.history")
Q_LOGGING_CATEGORY(lcPrefs, "dravnel.prefs")
Q_LOGGING_CATEGORY(lcStartup, "dravnel.startup")

} // namespace dravnel
