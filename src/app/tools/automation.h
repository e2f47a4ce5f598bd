#pragma once

#include "platform/standard_input.h"
#include "services/files/file_methods.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QQuickWindow;

namespace dravnel {

class AppServices;

// The --automation run, for the end-to-end tests only: the program reads commands from its
// standard input, one per line with tab-separated arguments, and answers each with one line on
// its standard output, "ok ..." or "error ...". The commands go through the same objects as the
// user's clicks (the sender service, the pages' view-models, the dialogs). See
// tests/e2e/two_windows.sh for the commands.
class Automation : public QObject {
    Q_OBJECT
public:
    Automation(QQuickWindow& window, AppServices& services, QObject* parent = nullptr);
    ~Automation() override;

private:
    void readCommands(const QByteArray& chunk);
    void run(const QStringList& command);
    void answer(const QString& line);
    // Answers `ok` (with what `describe` gives) once `condition` holds, or "error timeout".
    void waitFor(int timeoutMs, std::function<bool()> condition, std::function<QString()> describe);
    void measure(int durationMs);
    QObject* find(const QString& objectName) const;
    QObject* pageModel(const QString& pageName) const;

    QQuickWindow& m_window;
    AppServices& m_services;
    StandardInput m_input;
    QByteArray m_buffer;
    bool m_busy = false;
    QList<QStringList> m_queue;
};

} // namespace dravnel
