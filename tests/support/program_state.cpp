/*
 * Resets the process-wide store and closes it.
 */
#include "program_state.h"

#include "store/box.h"

namespace dravnel::test {

void resetProgramState() {
    store::Store::reset();
}

} // namespace dravnel::test
