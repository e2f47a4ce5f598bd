// The desktop program as a desktop user meets it: Qt's file dialogs with several files, files
// dropped on the window, files handed over by a second start, and the paths those may carry.
#include "app_data/app_data.h"
#include "app_services.h"
#include "platform/desktop_platform.h"
#include "preferences/preferences.h"
#include "startup/startup.h"
#include "startup/window_socket.h"
#include "support/fake_platform.h"
#include "support/program_state.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "tools/item_lookup.h"
#include "ui/settings_page_model.h"
#include "ui/shareable_paths.h"
#include "ui/window_handover.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocalSocket>
#include <QMimeData>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QtQml/qqmlextensionplugin.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>

// Links in the statically built QML module, so that Main.qml can be loaded from qrc:/qt/qml.
Q_IMPORT_QML_PLUGIN(DravnelPlugin)

using namespace dravnel;

class TestDesktopIntegration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // XDG_RUNTIME_DIR is pointed at an owner-only folder inside the temporary home, so the window
    // socket is created there and not in the real runtime folder.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        qputenv("XDG_RUNTIME_DIR",
                QDir(m_home->path()).filePath(QStringLiteral("runtime")).toUtf8());
        QDir(m_home->path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(QDir(m_home->path()).filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        test::FakePlatform::install(m_home->path());
        Result<startup::Started> started = startup::run();
        QVERIFY(started.ok());
        m_preferences = std::move(started->preferences);
        m_services = std::make_unique<AppServices>(AppServices::Options{*m_preferences, true, {}});
    }

    // The QML engine goes first, because it uses the services' image providers and objects.
    void cleanup() {
        m_engine.reset();
        m_services.reset();
        test::resetProgramState();
        m_home.reset();
    }

    // Qt's own dialog (no desktop dialog offscreen): three files chosen together with
    // Ctrl-clicks are shared together, and the next dialog opens where they were.
    void fallbackDialogSharesThreeFilesChosenTogether() {
        const QString folder = makeFiles({"a.txt", "b.txt", "c.txt", "d.txt"});
        auto& picker = m_services->filePicker;
        // With nothing chosen before, the picker starts in the home folder.
        QCOMPARE(picker.startFolder(), QDir::homePath());

        m_services->sharing.handleSharing();
        // The sender asks for files from its own thread: the dialog comes a moment later.
        QTRY_VERIFY(picker.dialog());
        QFileDialog* dialog = picker.dialog();
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir::homePath());

        dialog->setDirectory(folder);
        // Qt's widget file dialog names its list view "listView"; the test clicks it as a user
        // would.
        auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QVERIFY(view);
        // The listing fills in asynchronously, so the four rows are awaited before any click.
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 4);
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            const QModelIndex index = indexOf(view, QString::fromLatin1(name));
            QVERIFY2(index.isValid(), name);
            // The Ctrl modifier adds each file to the selection instead of replacing it.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              view->visualRect(index).center());
        }
        QCOMPARE(dialog->selectedFiles().size(), 3);
        // The detail columns (size, type, date) are as wide as what they show.
        auto* details = dialog->findChild<QTreeView*>();
        QVERIFY(details);
        QTRY_COMPARE(details->header()->sectionResizeMode(1), QHeaderView::ResizeToContents);
        // QFileDialog's own accept is not public, so it is called through QDialog; the virtual
        // call still reaches the file dialog's override, as pressing Open would.
        static_cast<QDialog*>(dialog)->accept(); // "Open"

        QTRY_VERIFY(!picker.picking());
        QStringList shared = sharedFiles();
        // Sorting removes any dependence on the order of selection.
        shared.sort();
        QCOMPARE(shared, (QStringList{folder + "/a.txt", folder + "/b.txt", folder + "/c.txt"}));
        QCOMPARE(picker.startFolder(), folder);
        // A picker of the next run opens there too.
        QCOMPARE(QmlFilePicker(*m_preferences).startFolder(), folder);
    }

    // A file no program on the system opens is reported once xdg-open has said so.
    void aFileNoProgramOpensIsReported_data() {
        // Exit status 0 is the opened case and 3 is the case this row calls no program for it;
        // only the latter should be reported.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("reported");
        QTest::newRow("opened") << 0 << false;
        QTest::newRow("no program for it") << 3 << true;
    }
    void aFileNoProgramOpensIsReported() {
        QFETCH(int, exitCode);
        QFETCH(bool, reported);
        // The fake xdg-open leaves a marker file when it runs, then exits with the row's status.
        const QString bin = QDir(m_home->path()).filePath(QStringLiteral("bin"));
        const QString ran = QDir(m_home->path()).filePath(QStringLiteral("opener-ran"));
        QDir().mkpath(bin);
        QVERIFY(test::writeFile(
            bin + QStringLiteral("/xdg-open"),
            QStringLiteral("#!/bin/sh\ntouch '%1'\nexit %2\n").arg(ran).arg(exitCode).toUtf8()));
        QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Putting the fake first in PATH makes it the one that runs; PATH is put back before any
        // QVERIFY can return, so a failure leaves it unchanged.
        qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
        DesktopPlatform platform(makeNativePlatform());
        QList<QUrl> failed;
        platform.setOpenFailedHandler([&failed](const QUrl& url) { failed << url; });
        const QUrl file =
            QUrl::fromLocalFile(makeFiles({"scan.xyz"}) + QStringLiteral("/scan.xyz"));
        const bool started = platform.openUrl(file);
        qputenv("PATH", path);
        QVERIFY(started);
        QTRY_VERIFY(QFileInfo::exists(ran));
        // For the opened row, the QTRY_COMPARE below passes at once, so this wait gives a late,
        // wrong report the chance to show up.
        QTest::qWait(200); // its exit status follows
        QTRY_COMPARE(failed, reported ? QList<QUrl>{file} : QList<QUrl>{});
    }

    void cancelledDialogSharesNothing() {
        m_services->sharing.handleSharing();
        QTRY_VERIFY(m_services->filePicker.dialog());
        m_services->filePicker.dialog()->reject();
        QTRY_VERIFY(!m_services->filePicker.picking());
        QVERIFY(sharedFiles().isEmpty());
    }

    void folderPickerOpensAtTheSaveFolder() {
        // chooseFolder opens the dialog before it returns, so no QTRY is needed to find it.
        SettingsPageModel settings;
        const QString saveFolder = settings.saveDirectory();
        QVERIFY(!saveFolder.isEmpty());
        settings.chooseFolder();
        QFileDialog* dialog = m_services->folderPicker.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir(saveFolder).absolutePath());
        dialog->reject();
        QTRY_VERIFY(!m_services->folderPicker.picking());
    }

    void onlyExistingRegularFilesAndFoldersAreShareable() {
        const QString folder = makeFiles({"one.txt", "two.txt"});
        const QString one = folder + "/one.txt";
        const QString two = folder + "/two.txt";
        QVERIFY(QFile::link(two, folder + "/link.txt"));
        // The bare name, /dev/null, the missing file and the empty string are dropped. The ../
        // path is resolved to two.txt, the repeated one.txt is kept once, and the link is kept
        // under its own path, with first-seen order preserved.
        const QStringList kept = shareablePaths(QStringList{
            one, QStringLiteral("one.txt"), folder, QStringLiteral("/dev/null"),
            folder + "/missing.txt", folder + "/../" + QFileInfo(folder).fileName() + "/two.txt",
            one, folder + "/link.txt", QString()});
        QCOMPARE(kept, (QStringList{one, folder, two, folder + "/link.txt"}));
        // Non-local URLs are dropped here too.
        QCOMPARE(shareablePaths(QList<QUrl>{QUrl(QStringLiteral("https://example.org/x")),
                                            QUrl::fromLocalFile(one)}),
                 QStringList{one});
    }

    // A drop of two files on the home screen shows the drop target while dragging, then
    // shares both.
    void droppedFilesAreShared() {
        const QString folder = makeFiles({"first.bin", "second.bin"});
        QQuickWindow* window = showMainWindow();
        QVERIFY(window);
        QQuickItem* area = nullptr;
        // Waits up to 20 seconds for the drop area to exist and be visible.
        QTRY_VERIFY_WITH_TIMEOUT((area = findItem(window, "fileDropArea")) && area->isVisible(),
                                 20000);
        QQuickItem* target = findItem(window, "dropTarget");
        QVERIFY(target);
        QVERIFY(!target->isVisible());

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(folder + "/first.bin"),
                      QUrl::fromLocalFile(folder + "/second.bin")});
        // The centre of the area, in scene coordinates, since the drag events go to the window.
        const QPoint at =
            area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
        // Both an enter and a move are sent before the drop target is expected to show.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QTRY_VERIFY(target->isVisible());

        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        // Both files are shared in the order of the drop, without the picker being opened.
        QTRY_COMPARE(sharedFiles(), (QStringList{folder + "/first.bin", folder + "/second.bin"}));
        QVERIFY(!m_services->filePicker.picking());
    }

    // `dravnel a b`: the files wait for the home shell, then are shared together.
    void filesOfTheCommandLineWaitForHome() {
        const QString folder = makeFiles({"a", "b"});
        // /dev/null is dropped, and nothing is shared until the navigator is on /home.
        m_services->openedFiles.open({folder + "/a", folder + "/b", QStringLiteral("/dev/null")});
        QVERIFY(sharedFiles().isEmpty());
        m_services->navigator.replaceNamed(QStringLiteral("/home"));
        QTRY_COMPARE(sharedFiles(), (QStringList{folder + "/a", folder + "/b"}));
    }

    // A second `dravnel c` hands c over to the window that runs; the socket is the user's.
    void secondStartHandsItsFilesOver() {
        const QString folder = makeFiles({"c"});
        WindowHandover handover;
        QVERIFY(handover.listen());
        QSignalSpy handed(&handover, &WindowHandover::handedOver);

        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(window_socket::path()).constData(), &status) == 0);
        // No group or other permission bits may be set on the socket.
        QCOMPARE(status.st_mode & 077, 0u);

        // handOver blocks, so it runs on another thread while this thread's event loop, turned by
        // QTRY, serves the listener.
        auto second = std::async(std::launch::async, [&] {
            return WindowHandover::handOver({folder + "/c", QStringLiteral("/etc/shadow-missing"),
                                             QStringLiteral("/dev/zero")});
        });
        QTRY_COMPARE(handed.count(), 1);
        // The missing path and the device are left out; only c is handed over.
        QCOMPARE(handed.at(0).at(0).toStringList(), QStringList{folder + "/c"});
        // wait_for with zero time polls without blocking, so the event loop keeps running between
        // polls.
        QTRY_VERIFY(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QVERIFY(second.get());
        QVERIFY(window_socket::windowRuns());
    }

    void handoverTakesOnlyABoundedListOfPaths_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not a list") << QByteArray("{\"paths\":[]}\n");
        QTest::newRow("not text") << QByteArray("[1,2]\n");
        QTest::newRow("too long") << QByteArray("[\"") + QByteArray(300 * 1024, 'a') + "\"]\n";
        QStringList many;
        // The loop runs kMaxPaths + 1 times, one path over the limit.
        for (int i = 0; i <= window_socket::kMaxPaths; ++i)
            many << QStringLiteral("/x");
        QTest::newRow("too many") << window_socket::encode(many);
    }

    void handoverTakesOnlyABoundedListOfPaths() {
        QFETCH(QByteArray, message);
        WindowHandover handover;
        QVERIFY(handover.listen());
        QSignalSpy handed(&handover, &WindowHandover::handedOver);
        QLocalSocket socket;
        socket.connectToServer(window_socket::path());
        QVERIFY(socket.waitForConnected(2000));
        socket.write(message);
        // Each bad message must make the listener drop the connection without emitting handedOver.
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(handed.count(), 0);
    }

    void noWindowNoHandover() {
        QVERIFY(!window_socket::windowRuns());
        // With no listener, handOver gives false.
        QVERIFY(!WindowHandover::handOver({QStringLiteral("/tmp")}));
    }

private:
    // Every file goes into the same "files" folder, and each holds its own name as its content.
    QString makeFiles(std::initializer_list<const char*> names) {
        const QString folder = QDir(m_home->path()).filePath(QStringLiteral("files"));
        QDir().mkpath(folder);
        for (const char* name : names)
            [&] { QVERIFY(test::writeFile(folder + '/' + QString::fromLatin1(name), name)); }();
        return folder;
    }

    // Looks up column 0 of the root by display text, and gives an invalid index when no row
    // matches.
    static QModelIndex indexOf(QAbstractItemView* view, const QString& name) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            if (index.data().toString() == name)
                return index;
        }
        return {};
    }

    QQuickWindow* showMainWindow() {
        // Marks the intro as read before Main.qml loads, and gives null if that write fails.
        if (!m_preferences->setBool(app_data::kIntroReadPreference, true))
            return nullptr;
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The image providers must be registered before load, so the first images can already be
        // resolved.
        m_services->registerImageProviders(*m_engine);
        m_engine->load(Navigator::moduleFile(QStringLiteral("Main.qml")));
        if (m_engine->rootObjects().isEmpty())
            return nullptr;
        return qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    }

    static QQuickItem* findItem(QQuickWindow* window, const char* name) {
        return dravnel::findItem(window->contentItem(), QString::fromLatin1(name));
    }

    std::unique_ptr<test::TempHome> m_home;
    // The files of the share, as the sender on the engine's thread has them.
    QStringList sharedFiles() {
        // The call returns the lambda's result, read on the engine's thread.
        return m_services->engine.call(
            [](TransferEngine& engine) { return engine.sender().fileList(); });
    }

    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

int main(int argc, char** argv) {
    // QApplication, not QGuiApplication, because the tests use widget-based QFileDialog.
    QApplication app(argc, argv);
    TestDesktopIntegration test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_desktop_integration.moc"
