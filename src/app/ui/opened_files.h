#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWindow>

namespace dravnel {

class Navigator;
class Sharing;

// Files the program is asked to share from outside: its command line (`dravnel FILE…`) and a
// second start that handed its files over. They are shared as soon as the home shell is there
// (a page pushed over the splash would be covered by it), and the window comes forward.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    OpenedFiles(Sharing& sharing, Navigator& navigator, QObject* parent = nullptr);

    void setWindow(QWindow* window) { m_window = window; }
    // Brings the window forward and shares the shareable ones among `paths` (none: only the
    // window comes forward).
    void open(const QStringList& paths);

    QStringList pending() const { return m_pending; }

private:
    void raiseWindow();
    void sharePending();

    Sharing& m_sharing;
    Navigator& m_navigator;
    QPointer<QWindow> m_window;
    QStringList m_pending;
};

} // namespace dravnel
