/*
 * Wraps a native platform, passing every query to it unchanged, and adds opening URLs with the
 * system's default handler. On Linux, when a failure handler is set and xdg-open exists, a local
 * file is opened by running xdg-open directly so its exit status can reach the handler later;
 * everything else goes to QDesktopServices.
 */
#include "platform/desktop_platform.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace dravnel {

DesktopPlatform::DesktopPlatform(std::unique_ptr<Platform> native)
    : m_native(std::move(native)) {}

std::optional<QString> DesktopPlatform::documentsFolder() const {
    return m_native->documentsFolder();
}
std::optional<QString> DesktopPlatform::downloadsFolder() const {
    return m_native->downloadsFolder();
}
std::optional<QString> DesktopPlatform::roamingAppDataFolder() const {
    return m_native->roamingAppDataFolder();
}
QString DesktopPlatform::hostName() const {
    return m_native->hostName();
}
QString DesktopPlatform::systemName() const {
    return m_native->systemName();
}
QString DesktopPlatform::systemVersion() const {
    return m_native->systemVersion();
}
QString DesktopPlatform::companyName() const {
    return m_native->companyName();
}
QString DesktopPlatform::productName() const {
    return m_native->productName();
}
QString DesktopPlatform::executableBaseName() const {
    return m_native->executableBaseName();
}
QList<InterfaceAddress> DesktopPlatform::interfaceAddresses() const {
    return m_native->interfaceAddresses();
}
QChar DesktopPlatform::pathSeparator() const {
    return m_native->pathSeparator();
}

bool DesktopPlatform::openUrl(const QUrl& url) {
    if (!url.isValid())
        return false;
#ifdef Q_OS_LINUX
    // Qt starts xdg-open and forgets it, so a file no program takes passes as opened. Started
    // here, its exit status tells (xdg-open exits once the program has the file).
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // All three are needed: without a handler nobody hears of a failure, and without xdg-open
    // there is nothing to run.
    if (url.isLocalFile() && m_openFailed && !opener.isEmpty()) {
        // Not owned by anything that ends with the window: a program xdg-open waits for must
        // not be stopped when the window closes.
        auto* process = new QProcess;
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        // The handler is copied into both lambdas, so a later setOpenFailedHandler() does not
        // change where this process reports.
        const auto failed = m_openFailed;
        QObject::connect(process, &QProcess::finished, process,
                         [process, url, failed](int code, QProcess::ExitStatus status) {
                             // The process deletes itself on either way out: here when it
                             // finishes, and below when it fails to start, since Qt then emits no
                             // finished.
                             process->deleteLater();
                             if (status != QProcess::NormalExit || code != 0)
                                 failed(url);
                         });
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, url, failed](QProcess::ProcessError error) {
                             // Other errors, such as a crash, are followed by finished, which
                             // reports them, so only a failed start is handled here.
                             if (error != QProcess::FailedToStart)
                                 return;
                             process->deleteLater();
                             failed(url);
                         });
        process->start(opener, {url.toString(QUrl::FullyEncoded)});
        // true only means xdg-open was started; a failure arrives later through the handler.
        return true;
    }
#endif
    return QDesktopServices::openUrl(url);
}

DesktopPlatform* DesktopPlatform::installed() {
    // Null when the process-wide platform is some other Platform.
    return dynamic_cast<DesktopPlatform*>(&Platform::instance());
}

void DesktopPlatform::install() {
    Platform::install(std::make_unique<DesktopPlatform>(makeNativePlatform()));
}

} // namespace dravnel
