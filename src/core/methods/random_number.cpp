#include "methods/random_number.h"

#include <QRandomGenerator>

namespace dravnel::methods {

qint64 getRandomNumber() {
    // QRandomGenerator::system() reads the operating system's secure source; Qt falls back to
    // its own seeded generator only where the system has none.
    return 1'000'000 + qint64(QRandomGenerator::system()->bounded(1'000'000));
}

} // namespace dravnel::methods
