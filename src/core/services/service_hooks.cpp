/*
 * Turns each hook into the value the services use. The order of preference is a test seam first
 * (only in builds with the developer tools), then the run's own setting, then the program default.
 * applyTestEnvironment fills the seams from environment variables, and only reads made after it
 * runs see them.
 */
#include "services/service_hooks.h"

#include "methods/network.h"
#include "services/files/file_methods.h"
#include "services/receive/file_download.h"

namespace dravnel {

std::optional<QString> ServiceHooks::saveDirectory() const {
    // An empty saveFolder falls through to the stored or default folder.
    return saveFolder ? saveFolder : FileMethods::getSaveDirectory();
}

#ifdef DRAVNEL_DEV_TOOLS
void ServiceHooks::applyTestEnvironment() {
    const QByteArray addresses = qgetenv("DRAVNEL_TEST_ADDRESSES");
    if (!addresses.isEmpty())
        testAddresses = QString::fromUtf8(addresses).split(QLatin1Char(','), Qt::SkipEmptyParts);
    bool ok = false;
    const uint port = qEnvironmentVariable("DRAVNEL_TEST_PORT").toUInt(&ok);
    // A value that is not a number, is 0 or is above 65535 leaves testPort as it was.
    if (ok && port > 0 && port <= 65535)
        testPort = quint16(port);
    // DRAVNEL_TEST_RETRY_WAITS: the waits before further tries of a broken download, e.g.
    // "100,200"; empty for none.
    if (qEnvironmentVariableIsSet("DRAVNEL_TEST_RETRY_WAITS")) {
        QList<int> waits;
        const QStringList pieces = qEnvironmentVariable("DRAVNEL_TEST_RETRY_WAITS")
                                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& piece : pieces) {
            // Negative or non-numeric pieces are skipped; a set but empty variable gives an empty
            // list, that is no further tries.
            const int wait = piece.trimmed().toInt(&ok);
            if (ok && wait >= 0)
                waits.append(wait);
        }
        testRetryWaitsMs = waits;
    }
}
#endif

QStringList ServiceHooks::localAddresses() const {
#ifdef DRAVNEL_DEV_TOOLS
    if (testAddresses)
        return *testAddresses;
#endif
    return methods::getIP();
}

quint16 ServiceHooks::servicePort() const {
#ifdef DRAVNEL_DEV_TOOLS
    if (testPort)
        return *testPort;
#endif
    // The run's own port (`--port`) wins over the program's default.
    if (port)
        return *port;
    return methods::servicePort();
}

int ServiceHooks::downloadIdleTimeoutMs() const {
#ifdef DRAVNEL_DEV_TOOLS
    if (testIdleTimeoutMs)
        return *testIdleTimeoutMs;
#endif
    return FileDownload::kDefaultIdleTimeoutMs;
}

QList<int> ServiceHooks::downloadRetryWaitsMs() const {
#ifdef DRAVNEL_DEV_TOOLS
    if (testRetryWaitsMs)
        return *testRetryWaitsMs;
#endif
    return FileDownload::defaultRetryWaits();
}

} // namespace dravnel
