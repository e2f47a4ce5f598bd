#pragma once

#include <QStringList>

class QQmlApplicationEngine;
class QQuickWindow;

namespace dravnel {

class AppServices;

// The --self-test run: records every warning from construction on, compiles every QML file of the
// module, visits every named route, and exits 0 only when nothing went wrong.
class SelfTest {
public:
    SelfTest();
    ~SelfTest();
    SelfTest(const SelfTest&) = delete;
    SelfTest& operator=(const SelfTest&) = delete;

    void start(QQmlApplicationEngine& engine, QQuickWindow& window, AppServices& services);

private:
    void finish();
};

} // namespace dravnel
