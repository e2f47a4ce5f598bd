#include "methods/open_file.h"

#include "platform/platform.h"

#include <QFileInfo>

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

} // namespace dravnel::methods
