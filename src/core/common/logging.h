#pragma once

#include <QLoggingCategory>

namespace dravnel {

// The core's logging categories, one per area. Every level of each is on unless a front end
// turns it off (the CLI leaves debug lines out without --verbose); QT_LOGGING_RULES has the last
// word: "dravnel.store=false" quiets one area, "dravnel.*.debug=true" shows every debug line.
Q_DECLARE_LOGGING_CATEGORY(lcHttp)    // dravnel.http: the HTTP server and peer requests
Q_DECLARE_LOGGING_CATEGORY(lcSend)    // dravnel.send: sharing
Q_DECLARE_LOGGING_CATEGORY(lcReceive) // dravnel.receive: receiving and browser uploads
Q_DECLARE_LOGGING_CATEGORY(lcFiles)   // dravnel.files: save folders and file names
Q_DECLARE_LOGGING_CATEGORY(lcStore)   // dravnel.store: the data store's files
Q_DECLARE_LOGGING_CATEGORY(lcHistory) // dravnel.history: the sent and received histories
Q_DECLARE_LOGGING_CATEGORY(lcPrefs)   // dravnel.prefs: the preferences file
Q_DECLARE_LOGGING_CATEGORY(lcStartup) // dravnel.startup: start-up

} // namespace dravnel
