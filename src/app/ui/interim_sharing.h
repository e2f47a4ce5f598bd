#pragma once

namespace dravnel {

class AppServices;

// Starts shares until the sender service is wired in: closes the topmost route, asks the file
// picker, and reports "No file chosen" for a cancelled pick. Any other share reports that
// sharing is not available in this build.
void installInterimSharing(AppServices& services);

} // namespace dravnel
