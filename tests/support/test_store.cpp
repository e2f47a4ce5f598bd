/*
 * Writes one entry and ends the test process with the store's error text if the write fails.
 */
#include "test_store.h"

namespace dravnel::test {

void put(store::Box& box, const store::Key& key, const store::Value& value) {
    if (const Result<> stored = box.put(key, value); !stored)
        qFatal("cannot write the test's store: %s", qPrintable(stored.error()));
}

} // namespace dravnel::test
