/*
 * Saves the current HOME, then points HOME and the XDG config, data, cache, Documents and
 * Downloads variables at subfolders of the fresh temporary folder; the destructor sets HOME back
 * to the saved value.
 */
#include "temp_home.h"

#include <QDir>

namespace dravnel::test {

// m_dir is declared first, so the temporary folder already exists when its path is read below.
TempHome::TempHome()
    : m_oldHome(qgetenv("HOME")) {
    const QString home = m_dir.path();
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home + QStringLiteral("/Documents")).toUtf8());
    qputenv("XDG_DOWNLOAD_DIR", (home + QStringLiteral("/Downloads")).toUtf8());
}

TempHome::~TempHome() {
    qputenv("HOME", m_oldHome);
}

} // namespace dravnel::test
