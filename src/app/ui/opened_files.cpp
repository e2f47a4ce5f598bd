#include "ui/opened_files.h"

#include "ui/navigator.h"
#include "ui/sharing.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace dravnel {

OpenedFiles::OpenedFiles(Sharing& sharing, Navigator& navigator, QObject* parent)
    : QObject(parent)
    , m_sharing(sharing)
    , m_navigator(navigator) {
    // Once the home shell has been asked for, the next turn of the event loop has it in place.
    connect(&m_navigator, &Navigator::homeFirstReached, this,
            [this] { QTimer::singleShot(0, this, &OpenedFiles::sharePending); });
}

void OpenedFiles::open(const QStringList& paths) {
    raiseWindow();
    m_pending += paths;
    if (m_navigator.homeReached())
        sharePending();
}

void OpenedFiles::sharePending() {
    const QStringList paths = std::exchange(m_pending, {});
    if (!paths.isEmpty())
        m_sharing.shareFiles(paths);
}

void OpenedFiles::raiseWindow() {
    if (!m_window)
        return;
    if (m_window->windowStates() & Qt::WindowMinimized)
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

} // namespace dravnel
