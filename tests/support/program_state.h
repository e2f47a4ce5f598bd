#pragma once

namespace dravnel::test {

// Forgets what the program keeps for the whole process, as if it had not started: closes the
// store. The one reset that tests use between cases. (Preferences, services and state holders
// are objects a test builds and drops itself.)
void resetProgramState();

} // namespace dravnel::test
