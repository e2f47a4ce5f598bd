/*
 * Turns local paths into file URLs and hands them to the platform's opener. It also flags files
 * whose type the system would run as a program. openLocalFile checks that the file exists, builds
 * the URL through localFileUrl, and then asks Platform::openUrl.
 */
#include "methods/open_file.h"

#include "platform/platform.h"

#include <QFileInfo>
#include <array>

namespace dravnel::methods {

QUrl localFileUrl(const QString& path) {
    if (path.isEmpty())
        return {};
    QString slashed = path;
    // The backslashes are replaced only where the platform's separator is a backslash. On other
    // systems they stay part of the name.
    if (Platform::instance().pathSeparator() == QLatin1Char('\\'))
        slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl::fromLocalFile(slashed);
}

Result<> openLocalFile(const QString& path) {
    if (path.isEmpty())
        return Error{QStringLiteral("No file to open")};
    // Handlers are started, not waited for: a vanished file would otherwise pass as opened.
    if (!QFileInfo::exists(path))
        return Error{QStringLiteral("%1 is not there any more").arg(path)};
    const QUrl url = localFileUrl(path);
    // An invalid URL and a false answer from openUrl are both reported as having no program to
    // open the file.
    if (!url.isValid() || !Platform::instance().openUrl(url))
        return Error{QStringLiteral("The system has no program to open %1").arg(path)};
    return {};
}

bool looksLikeProgram(const QString& path) {
    // The list is matched against the suffix in lower case only.
    static constexpr std::array kProgramTypes = {
        "exe",  "msi", "msp", "bat",  "cmd",  "com",       "scr", "pif", "cpl",     "ps1",
        "psm1", "vbs", "vbe", "js",   "jse",  "wsf",       "wsh", "hta", "jar",     "lnk",
        "url",  "reg", "msc", "appx", "msix", "appref-ms", "sh",  "run", "desktop", "appimage"};
    const QFileInfo info(path);
    // QFileInfo::suffix is the text after the last dot, so "Setup.EXE" gives "exe" and "a.tar.gz"
    // gives "gz". A name without a dot gives an empty suffix, which matches nothing.
    const QString suffix = info.suffix().toLower();
    for (const char* type : kProgramTypes) {
        if (suffix == QLatin1String(type))
            return true;
    }
    // Not the executable bit: drives formatted for Windows mark every file executable here.
    return false;
}

} // namespace dravnel::methods
