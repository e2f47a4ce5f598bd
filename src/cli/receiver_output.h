#pragma once

#include <QString>

namespace dravnel::cli {

// Writes a line to standard output / standard error.
void printOut(const QString& line);
void printError(const QString& line);

bool stdoutIsTerminal();
bool stderrIsTerminal();
bool stdinIsTerminal();

// Drops the core's debug lines unless `verbose`; warnings and errors always show.
void installMessageFilter(bool verbose);

} // namespace dravnel::cli
