#include "program_state.h"

#include "preferences/preferences.h"
#include "store/box.h"

namespace dravnel::test {

void resetProgramState() {
    store::Store::reset();
    Preferences::reset();
}

} // namespace dravnel::test
