#pragma once

namespace dravnel::test {

// Forgets everything the program keeps for the whole process, as if it had not started: closes
// the store, drops the loaded preferences and the registered state holders. The one reset that
// tests use between cases. (The services are objects a test builds and drops itself.)
void resetProgramState();

} // namespace dravnel::test
