#pragma once

#include "commands.h"

#include <QString>
#include <optional>

namespace dravnel::cli {

// Serves the upload page until stopped; every visitor is approved at the terminal prompt, or at
// once with `approveEveryone`. Files go to `saveFolder`, or the stored save folder.
int runReceiveFromBrowser(bool approveEveryone, const std::optional<QString>& saveFolder);

} // namespace dravnel::cli
