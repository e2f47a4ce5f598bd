#pragma once

#include "store/box.h"

namespace dravnel::test {

// A write a test's set-up relies on: a failed one ends the test run with its reason.
void put(store::Box& box, const store::Key& key, const store::Value& value);

} // namespace dravnel::test
