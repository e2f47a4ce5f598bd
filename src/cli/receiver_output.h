#pragma once

#include <QString>

namespace dravnel::cli {

// Writes a line to standard output / standard error.
void printOut(const QString& line);
void printError(const QString& line);

bool stdoutIsTerminal();
bool stderrIsTerminal();
bool stdinIsTerminal();

// Turns the core's debug lines off unless `verbose` (QT_LOGGING_RULES may turn them on again);
// warnings and errors always show, as bare lines on standard error.
void installMessageFilter(bool verbose);

} // namespace dravnel::cli
