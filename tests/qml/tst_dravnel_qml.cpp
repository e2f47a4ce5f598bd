// Runs the QML test cases of this folder against the real views and C++ objects, started the way
// the program starts them, on a temporary home and a fake platform.
#include "app_services.h"
#include "preferences/preferences.h"
#include "startup/startup.h"
#include "store/box.h"
#include "support/fake_platform.h"
#include "support/temp_home.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(DravnelPlugin)

namespace dravnel::test {

// Lets a test case set up stored state before it builds the views.
class TestSupport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE QString storeText(const QString& key) const {
        const auto value = store::Store::box(startup::kBoxName).get(key);
        return value ? value->toText().value_or(QString()) : QString();
    }
    Q_INVOKABLE void setStoreText(const QString& key, const QString& value) {
        store::Store::box(startup::kBoxName).put(key, value);
    }
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        m_home = std::make_unique<TempHome>();
        FakePlatform::install(m_home->path());
        QQuickStyle::setStyle(QStringLiteral("Material"));
        const auto outcome = startup::run();
        if (!outcome.ok)
            qFatal("start-up failed: %s", qPrintable(outcome.error));
        m_services = std::make_unique<AppServices>(AppServices::Options{true, {}});
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonInstance("DravnelTest", 1, 0, "TestSupport", &m_support);
    }

    void cleanupTestCase() {
        m_services.reset();
        store::Store::reset();
        Preferences::reset();
    }

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<AppServices> m_services;
    TestSupport m_support;
};

} // namespace dravnel::test

QUICK_TEST_MAIN_WITH_SETUP(dravnel_qml, dravnel::test::Setup)

#include "tst_dravnel_qml.moc"
