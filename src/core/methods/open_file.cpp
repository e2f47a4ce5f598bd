#include "methods/open_file.h"

#include "platform/platform.h"

#include <QFileInfo>
#include <array>

namespace dravnel::methods {

QUrl localFileUrl(const QString& path) {
    if (path.isEmpty())
        return {};
    QString slashed = path;
    if (Platform::instance().pathSeparator() == QLatin1Char('\\'))
        slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl::fromLocalFile(slashed);
}

bool openLocalFile(const QString& path) {
    // Handlers are started, not waited for: a vanished file would otherwise pass as opened.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QUrl url = localFileUrl(path);
    return url.isValid() && Platform::instance().openUrl(url);
}

bool looksLikeProgram(const QString& path) {
    static constexpr std::array kProgramTypes = {
        "exe",  "msi", "msp", "bat",  "cmd",  "com",       "scr", "pif", "cpl",     "ps1",
        "psm1", "vbs", "vbe", "js",   "jse",  "wsf",       "wsh", "hta", "jar",     "lnk",
        "url",  "reg", "msc", "appx", "msix", "appref-ms", "sh",  "run", "desktop", "appimage"};
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    for (const char* type : kProgramTypes) {
        if (suffix == QLatin1String(type))
            return true;
    }
    // Not the executable bit: drives formatted for Windows mark every file executable here.
    return false;
}

} // namespace dravnel::methods
