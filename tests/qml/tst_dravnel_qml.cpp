// Runs the QML test cases of this folder against the real views and C++ objects, started the way
// the program starts them, on a temporary home and a fake platform.
#include "app_data/app_data.h"
#include "app_services.h"
#include "methods/history.h"
#include "preferences/preferences.h"
#include "services/files/app_listing.h"
#include "startup/startup.h"
#include "store/box.h"
#include "support/fake_platform.h"
#include "support/program_state.h"
#include "support/temp_home.h"
#include "support/test_store.h"
#include "transfer_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(DravnelPlugin)

namespace dravnel::test {

// The apps a test lists, each with a package path made from its name.
class ScriptedAppListing : public AppListing {
public:
    explicit ScriptedAppListing(QStringList names)
        : m_names(std::move(names)) {}
    void installedApps(const AppListingQuery&, Done done) override {
        QList<InstalledApp> apps;
        for (const QString& name : std::as_const(m_names))
            apps.append({name, QStringLiteral("/data/app/%1/base.apk").arg(name), {}});
        QTimer::singleShot(0, [apps, done = std::move(done)] { done(apps); });
    }

private:
    QStringList m_names;
};

// Lets a test case set up stored state, files and the system's answers before it builds the
// views, and read what the views did.
class TestSupport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    FakePlatform* platform = nullptr;
    Preferences* preferences = nullptr;
    QString home;

    Q_INVOKABLE QString storeText(const QString& key) const {
        const auto value = store::Store::box(app_data::kBoxName).get(key);
        return value ? value->toText().value_or(QString()) : QString();
    }
    Q_INVOKABLE void setStoreText(const QString& key, const QString& value) {
        put(store::Store::box(app_data::kBoxName), key, value);
    }
    Q_INVOKABLE void removeStoreKey(const QString& key) {
        if (const Result<> removed = store::Store::box(app_data::kBoxName).remove(key); !removed)
            qFatal("cannot write the test's store: %s", qPrintable(removed.error()));
    }
    Q_INVOKABLE QString preferenceText(const QString& key) const {
        return preferences->getString(key).value_or(QString());
    }

    // Records a share of `paths` (the first ends up newest), or one received file.
    Q_INVOKABLE void addSentHistory(const QStringList& paths) {
        if (const Result<> stored = methods::storeSentFileHistory(paths); !stored)
            qFatal("cannot record the sent files: %s", qPrintable(stored.error()));
    }
    Q_INVOKABLE void addReceivedHistory(const QString& path) {
        methods::storeHistory(store::Store::box(app_data::kBoxName), path);
    }

    // A small file under the temporary home; its full path.
    Q_INVOKABLE QString makeFile(const QString& name) {
        const QString path = QDir(home).filePath(QStringLiteral("files/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("test") != 4)
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }
    Q_INVOKABLE bool removeFile(const QString& path) { return QFile::remove(path); }
    Q_INVOKABLE QString makeFolder(const QString& name) {
        const QString path = QDir(home).filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // What the views asked the system to open, as encoded URLs.
    Q_INVOKABLE QStringList openedUrls() const {
        QStringList urls;
        for (const QUrl& url : std::as_const(platform->openedUrls))
            urls << QString::fromUtf8(url.toEncoded());
        return urls;
    }
    Q_INVOKABLE void forgetOpenedUrls() { platform->openedUrls.clear(); }

    // The apps list shows these applications from now on.
    Q_INVOKABLE void setInstalledApps(const QStringList& names) {
        m_apps = std::make_unique<ScriptedAppListing>(names);
        AppServices::current().setAppListing(m_apps.get());
    }

private:
    std::unique_ptr<ScriptedAppListing> m_apps;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        m_home = std::make_unique<TempHome>();
        m_support.platform = &FakePlatform::install(m_home->path());
        m_support.home = m_home->path();
        QQuickStyle::setStyle(QStringLiteral("Material"));
        Result<startup::Started> started = startup::run();
        if (!started)
            qFatal("start-up failed: %s", qPrintable(started.error()));
        m_preferences = std::move(started->preferences);
        m_support.preferences = m_preferences.get();
        m_services = std::make_unique<AppServices>(AppServices::Options{*m_preferences, true, {}});
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_services->registerImageProviders(*engine);
        qmlRegisterSingletonInstance("DravnelTest", 1, 0, "TestSupport", &m_support);
        qmlRegisterSingletonInstance("DravnelTest", 1, 0, "TransferSupport", &m_transfers);
    }

    void cleanupTestCase() {
        m_transfers.reset();
        m_services.reset();
        m_support.preferences = nullptr;
        m_preferences.reset();
        resetProgramState();
    }

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppServices> m_services;
    TestSupport m_support;
    TransferSupport m_transfers;
};

} // namespace dravnel::test

QUICK_TEST_MAIN_WITH_SETUP(dravnel_qml, dravnel::test::Setup)

#include "tst_dravnel_qml.moc"
