#include "services/open_file_limit.h"

#include <QDir>
#include <algorithm>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace dravnel {

namespace {
// Files, sockets and pipes the rest of the program may still need while a scan runs.
constexpr int kReserve = 64;
constexpr int kUnbounded = std::numeric_limits<int>::max();
} // namespace

int raiseOpenFileLimit() {
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return kUnbounded;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY)
        return kUnbounded;
    // Descriptors already in use; where the system cannot list them, assume a modest number.
    const QDir open(QStringLiteral("/proc/self/fd"));
    const qint64 inUse =
        open.exists()
            ? open.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size()
            : 64;
    const qint64 free = qint64(std::min<rlim_t>(limit.rlim_cur, kUnbounded)) - inUse - kReserve;
    return int(std::clamp<qint64>(free, 1, kUnbounded));
#else
    return kUnbounded;
#endif
}

} // namespace dravnel
