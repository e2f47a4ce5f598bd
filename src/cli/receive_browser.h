#pragma once

#include "commands.h"

namespace dravnel::cli {

// Serves the upload page until stopped; every visitor is approved at the terminal prompt, or at
// once with `approveEveryone`. The save folder is set before.
int runReceiveFromBrowser(bool approveEveryone);

} // namespace dravnel::cli
