#include "platform/native.h"

// For a system without a platform folder of its own: Qt alone, doing without what it cannot do.
namespace dravnel::native {

// No file locking: one running copy is trusted to be the only one.
FileLockResult lockExclusively(QFile&) {
    return {LockOutcome::Taken, {}};
}

void syncToDisk(QFile& file) {
    file.flush();
}

std::filesystem::path filesystemPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

std::optional<qint64> raiseOpenFileLimit() {
    return std::nullopt;
}

std::optional<qint64> openFileCount() {
    return std::nullopt;
}

bool isTerminal(StandardStream) {
    return false;
}

std::optional<int> terminalColumns(StandardStream) {
    return std::nullopt;
}

} // namespace dravnel::native
