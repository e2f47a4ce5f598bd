#include "services/open_file_limit.h"

#include "platform/native.h"

#include <algorithm>
#include <limits>

namespace dravnel {

namespace {
// Files, sockets and pipes the rest of the program may still need while a scan runs.
constexpr int kReserve = 64;
constexpr int kUnbounded = std::numeric_limits<int>::max();
} // namespace

int raiseOpenFileLimit() {
    const std::optional<qint64> limit = native::raiseOpenFileLimit();
    if (!limit)
        return kUnbounded;
    // Descriptors already in use; where the system cannot list them, assume a modest number.
    const qint64 inUse = native::openFileCount().value_or(64);
    const qint64 free = std::min<qint64>(*limit, kUnbounded) - inUse - kReserve;
    return int(std::clamp<qint64>(free, 1, kUnbounded));
}

} // namespace dravnel
