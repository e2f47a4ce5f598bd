#pragma once

#include "tools/window_readiness.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <functional>

class QQuickWindow;

namespace dravnel {

class AppServices;

// The --screenshots=DIR run: walks the window through the splash, the introduction, the home
// shell, the side screens and the transfer screens in both layouts and both themes, saving a
// picture of each state, then quits (with 1 when anything went wrong).
//
// The tour is a table of shots. A shot acts on the window, waits until the window has settled
// (WindowReadiness, with the page, dialog and condition the shot names) and saves the picture when
// it names one; then the next shot acts.
class ScreenshotTour : public QObject {
    Q_OBJECT
public:
    // A review of chosen states: each picture whose name `only` matches is taken at every size
    // in both themes ("NAME@400x700-dark"), and the others not at all. Empty: the plain tour.
    struct Review {
        QList<QSize> sizes;
        QRegularExpression only;

        bool isEmpty() const { return sizes.isEmpty(); }
        // "400x700,1100x720" and a regular expression (empty: every picture).
        static Review parse(const QString& sizes, const QString& only);
    };

    ScreenshotTour(QQuickWindow& window, AppServices& services, QString folder,
                   const Review& review = {}, QObject* parent = nullptr);

    // Saves one picture of `window` once it has settled, then quits with 1 (start-up failed),
    // or 2 when the picture could not be saved.
    static void grabOnceAndQuit(QQuickWindow& window, const QString& folder, const QString& name);

private:
    // What must hold, besides the window's own calm, before the picture.
    struct Ready {
        QString page = {};               // the objectName of the page on top of the stack
        QString popup = {};              // the objectName (or its start) of an open dialog
        std::function<bool()> when = {}; // anything else
    };
    struct Shot {
        QString picture; // the file name without ".png"; empty for a shot without a picture
        std::function<void()> action;
        Ready ready = {};
    };

    // The splash, the introduction and the home shell with its dialogs.
    QList<Shot> startShots();
    // The side screens (History, Settings, Profile, About, Apps list).
    QList<Shot> sideScreenShots();
    // The transfer screens (Share, Receive and Progress pages, their dialogs).
    QList<Shot> transferScreenShots();
    // The table with each reviewed picture taken at every size in both themes.
    QList<Shot> reviewed(const QList<Shot>& shots, const Review& review);

    void take(int index);
    void poll();
    QString waitingFor(const Ready& ready) const;
    void save(const QImage& picture, const QString& name);
    void fail(const QString& message);

    // Actions for the table: they act when the shot runs.
    std::function<void()> call(const QString& objectName, const char* method,
                               const QVariant& argument = {});
    std::function<void()> set(const QString& objectName, const char* property,
                              const QVariant& value);
    std::function<void()> open(const QString& route);
    std::function<void()> closeTopmost();
    std::function<void()> pop();
    // Moves the pointer off the window, so that nothing is drawn hovered.
    void keepPointerOutside();
    // Resizes the window; the shots wait for the window at this size from then on.
    void resize(QSize size);
    QObject* find(const QString& objectName) const;

    QQuickWindow& m_window;
    AppServices& m_services;
    QString m_folder;
    QList<Shot> m_shots;
    int m_current = -1;
    QSize m_size;
    WindowReadiness m_readiness;
    QTimer m_poll;
    QElapsedTimer m_waited;
    int m_failures = 0;
};

} // namespace dravnel
