#pragma once

#include <QString>

namespace dravnel::cli {

// Text from a peer made harmless on a terminal: control characters (which could move the
// cursor or change the terminal's settings) are shown as '?'.
QString printable(const QString& text);

// Writes a line to standard output / standard error.
void printOut(const QString& line);
void printError(const QString& line);

bool stderrIsTerminal();
bool stdinIsTerminal();

// Drops the core's debug lines unless `verbose`; warnings and errors always show.
void installMessageFilter(bool verbose);

} // namespace dravnel::cli
