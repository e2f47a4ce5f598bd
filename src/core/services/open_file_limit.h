#pragma once

namespace dravnel {

// Raises the process's limit of open files to the most the system allows and returns how many
// more sockets may be opened now, keeping a reserve for everything else the program opens.
// Returns a very large number where the system sets no such limit.
int raiseOpenFileLimit();

} // namespace dravnel
