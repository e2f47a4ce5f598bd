#pragma once

#include "fake_platform.h"
#include "temp_home.h"

namespace dravnel::store {
class Box;
}

namespace dravnel::test {

// A temporary home with the fake platform pointed at it and the store "appData" open in its
// Documents folder, as start-up leaves it but without the seeded keys. Everything the program
// keeps for the process is reset when it is made and when it goes.
class StoreHome {
public:
    StoreHome();
    ~StoreHome();
    StoreHome(const StoreHome&) = delete;
    StoreHome& operator=(const StoreHome&) = delete;

    QString path() const { return m_home.path(); }
    FakePlatform& platform() { return *m_platform; }
    store::Box& box();

private:
    TempHome m_home;
    FakePlatform* m_platform = nullptr;
};

} // namespace dravnel::test
