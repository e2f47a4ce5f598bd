/*
 * Tests smaller pieces used while sharing: the random access code, ShareError's map form,
 * FileMethods' file inspection and picker hand-off, and the answer-once behaviour of
 * ApprovalRequest. The fake platform is installed in a temporary folder before any case. The file
 * cases make their own files, a folder and a FIFO inside that folder. The approval cases hold the
 * request in a shared_ptr and reset it, to see what happens when the last owner lets go.
 */
#include "methods/random_number.h"
#include "models/share_error_model.h"
#include "services/access/approval_request.h"
#include "services/files/file_methods.h"
#include "support/fake_platform.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace dravnel;

class TestSharePieces : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

private Q_SLOTS:
    void initTestCase() { test::FakePlatform::install(m_root.path()); }

    // Draws 10000 codes and requires each one to lie between 1000000 and 1999999, so every code
    // has seven digits with a leading 1. A failing number is printed in the message.
    void accessCodeHasSevenDigits() {
        for (int i = 0; i < 10000; ++i) {
            const qint64 code = methods::getRandomNumber();
            QVERIFY2(code >= 1000000 && code <= 1999999, qPrintable(QString::number(code)));
        }
    }

    // Each row holds a ShareError turned into a map and what fromMap must read back. Only started
    // carries no error; type names what failed, and errMsg is the text to show.
    void outcomes_data() {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("hasErr");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("errMsg");
        QTest::newRow("started") << ShareError::started().toMap() << false << QString()
                                 << QString();
        QTest::newRow("no file") << ShareError::noFileChosen().toMap() << true << "file"
                                 << "No file chosen";
        QTest::newRow("no address") << ShareError::noAddress().toMap() << true << "ip"
                                    << "Please connect to wifi or turn on your mobile hotspot";
        QTest::newRow("server") << ShareError::serverFailed("Address in use").toMap() << true
                                << "server"
                                << "Address in use";
    }

    void outcomes() {
        QFETCH(QVariantMap, map);
        QFETCH(bool, hasErr);
        QFETCH(QString, type);
        QFETCH(QString, errMsg);
        // Each row's map holds exactly these three keys, listed in QVariantMap's sorted order,
        // even when type and errMsg are empty.
        QCOMPARE(map.keys(), (QStringList{"errMsg", "hasErr", "type"}));
        const ShareError error = ShareError::fromMap(map);
        QCOMPARE(error.hasErr, hasErr);
        QCOMPARE(error.type.has_value(), hasErr);
        QCOMPARE(error.type.value_or(QString()), type);
        QCOMPARE(error.errMsg.value_or(QString()), errMsg);
        // With no error, the type entry is a null QVariant rather than an empty string.
        QVERIFY(map.value("type").isNull() == !hasErr);
    }

    // extractFileData reports the base name and the size in bytes, and hands the file back already
    // open. An empty file is accepted with size 0, and a name with a space is kept as it is.
    void fileData() {
        const QString empty = m_root.filePath("empty.bin");
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Result<FileModel> model = FileMethods::extractFileData(empty);
        QVERIFY(model);
        QCOMPARE(model->name, QStringLiteral("empty.bin"));
        QCOMPARE(model->size, 0);
        QVERIFY(model->file->isOpen());

        const QString data = m_root.filePath("some data.txt");
        QFile second(data);
        QVERIFY(second.open(QIODevice::WriteOnly));
        second.write("hello");
        second.close();
        model = FileMethods::extractFileData(data);
        QVERIFY(model);
        QCOMPARE(model->name, QStringLiteral("some data.txt"));
        QCOMPARE(model->size, 5);
    }

    // Expected messages hold %1 where the temporary folder goes. A missing file reports the
    // system's reason, while a folder and a FIFO are refused as not regular files.
    void fileDataFailures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << "missing.txt"
                                 << "Cannot open %1/missing.txt: No such file or directory";
        QTest::newRow("folder") << "folder"
                                << "Not a regular file: %1/folder";
        QTest::newRow("fifo") << "fifo"
                              << "Not a regular file: %1/fifo";
        QTest::newRow("no path") << ""
                                 << "No file name specified";
    }

    void fileDataFailures() {
        QFETCH(QString, path);
        QFETCH(QString, error);
        // The folder and FIFO are made again on every row, and neither result is checked; on later
        // rows the ones already made are used.
        QDir(m_root.path()).mkdir("folder");
        ::mkfifo(QFile::encodeName(m_root.filePath("fifo")).constData(), 0600);
        // An empty path stays an empty QString instead of being joined to the folder, so the
        // no-file-name case is reached.
        const QString full = path.isEmpty() ? QString() : m_root.filePath(path);
        const auto model = FileMethods::extractFileData(full);
        QVERIFY(!model);
        QCOMPARE(model.error(), error.contains("%1") ? error.arg(m_root.path()) : error);
    }

    // With no picker, pickFiles calls back at once with an empty list, replacing the unset marker.
    // With a picker, the picker's paths go straight to the callback.
    void pickerIsAskedOrAnswersEmpty() {
        QStringList got{"unset"};
        FileMethods::pickFiles(nullptr, [&got](QStringList paths) { got = paths; });
        QCOMPARE(got, QStringList());

        struct Picker : FilePicker {
            void pickFiles(std::function<void(QStringList)> done) override { done({"/a", "/b"}); }
        } picker;
        FileMethods::pickFiles(&picker, [&got](QStringList paths) { got = paths; });
        QCOMPARE(got, (QStringList{"/a", "/b"}));
    }

    // After the first answer, a second answer, abandon, and dropping the last reference all do
    // nothing, so only true is delivered.
    void approvalIsAnsweredOnce() {
        QList<bool> answers;
        auto request = std::make_shared<ApprovalRequest>("Ann", "windows",
                                                         [&](bool ok) { answers.append(ok); });
        QCOMPARE(request->receiverName(), QStringLiteral("Ann"));
        QCOMPARE(request->receiverOs(), QStringLiteral("windows"));
        request->answer(true);
        request->answer(false);
        request->abandon();
        request.reset();
        QCOMPARE(answers, QList<bool>{true});
    }

    // A request destroyed without being answered tells its callback false.
    void droppedApprovalIsDenied() {
        QList<bool> answers;
        auto request =
            std::make_shared<ApprovalRequest>("Ann", "linux", [&](bool ok) { answers.append(ok); });
        request.reset();
        QCOMPARE(answers, QList<bool>{false});
    }

    // abandon emits abandoned once and marks the request. After that, neither answer nor
    // destruction reaches the callback.
    void abandonedApprovalAnswersNoOne() {
        QList<bool> answers;
        auto request =
            std::make_shared<ApprovalRequest>("Ann", "linux", [&](bool ok) { answers.append(ok); });
        QSignalSpy abandoned(request.get(), &ApprovalRequest::abandoned);
        request->abandon();
        QCOMPARE(abandoned.count(), 1);
        QVERIFY(request->isAbandoned());
        request->answer(true);
        request.reset();
        QVERIFY(answers.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSharePieces)
#include "test_share_pieces.moc"
