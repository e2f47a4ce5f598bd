/*
 * Gives a test a fresh temporary home, with the fake platform installed on it and the app's box
 * open in the store, and ends the process when that box cannot be opened.
 */
#include "store_home.h"

#include "app_data/app_data.h"
#include "program_state.h"
#include "store/box.h"

namespace dravnel::test {

StoreHome::StoreHome() {
    // Clears program state left by an earlier test before the platform and store are set up on the
    // new home.
    resetProgramState();
    m_platform = &FakePlatform::install(m_home.path());
    store::Store::init(*m_platform->documents);
    if (const Result<store::Box*> opened = store::Store::openBox(app_data::kBoxName); !opened)
        qFatal("cannot open the test's store: %s", qPrintable(opened.error()));
}

StoreHome::~StoreHome() {
    // The destructor body runs before m_home is destroyed, so this reset happens while the
    // temporary folder still exists.
    resetProgramState();
}

store::Box& StoreHome::box() {
    return store::Store::box(app_data::kBoxName);
}

} // namespace dravnel::test
