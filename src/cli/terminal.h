#pragma once

#include "platform/stop_signals.h"

#include <QString>

namespace dravnel::cli {

// Text from the network made safe to print on one line: control characters (which could move the
// cursor or recolour the terminal) and direction overrides become '?'.
QString terminalSafe(const QString& text);

// A received text as it may reach a terminal: every control character other than newline and tab,
// and every invisible format character (direction overrides), shown escaped as "\xHH" or
// "\u{HHHH}", so nothing in it can drive the terminal.
QString escapeControls(const QString& text);

// How many columns `text` takes on a terminal: wide (East Asian, emoji) characters take two.
int displayWidth(const QString& text);

// `text` cut to at most `columns` columns by taking characters out of its middle, where "…"
// stands for them; the beginning and the end (the extension) stay.
QString shortenMiddle(const QString& text, int columns);

} // namespace dravnel::cli
