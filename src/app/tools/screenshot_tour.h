#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QQuickWindow;

namespace dravnel {

class AppServices;

// The --screenshots=DIR run: walks the window through the splash, the introduction and the home
// shell in both layouts and both themes, saving a picture of each state, then quits.
class ScreenshotTour : public QObject {
    Q_OBJECT
public:
    ScreenshotTour(QQuickWindow& window, AppServices& services, QString folder,
                   QObject* parent = nullptr);

    // Saves one picture of `window` once it has been drawn, then quits.
    static void grabOnceAndQuit(QQuickWindow& window, const QString& folder, const QString& name);

private:
    struct Step {
        int delay;
        std::function<void()> action;
        // When given, the action waits (up to 10 s more) until this holds: for states whose
        // arrival depends on how busy the machine is.
        std::function<bool()> ready = {};
    };
    // The side screens (History, Settings, Profile, About, Apps list) in both layouts and themes.
    QList<Step> sideScreenSteps();
    // The transfer screens (Share, Receive and Progress pages, their dialogs).
    QList<Step> transferScreenSteps();

    void runFrom(int index, int waited = 0);
    void grab(const QString& name);
    QObject* find(const QString& objectName) const;
    void call(const QString& objectName, const char* method, const QVariant& argument = {});
    void set(const QString& objectName, const char* property, const QVariant& value);
    void resize(int width, int height);
    void pushPage(const QString& page);

    QQuickWindow& m_window;
    AppServices& m_services;
    QString m_folder;
    QList<Step> m_steps;
    int m_failures = 0;
};

} // namespace dravnel
