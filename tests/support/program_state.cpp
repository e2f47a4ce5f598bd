#include "program_state.h"

#include "controllers/service_locator.h"
#include "preferences/preferences.h"
#include "store/box.h"

namespace dravnel::test {

void resetProgramState() {
    store::Store::reset();
    Preferences::reset();
    ServiceLocator::reset();
}

} // namespace dravnel::test
