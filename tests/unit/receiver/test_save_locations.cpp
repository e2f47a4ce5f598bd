// Where received files and exported texts go, and the names they get.
#include "app_data/app_data.h"
#include "models/sender_model.h"
#include "services/files/file_methods.h"
#include "services/files/paths_info.h"
#include "services/files/peer_file_names.h"
#include "startup/startup.h"
#include "store/box.h"
#include "support/store_home.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace dravnel;
using namespace dravnel::test;

namespace {

// Builds a sender that differs from a default SenderModel only in its platform string, the one
// field these path tests vary.
SenderModel senderOn(const char* os) {
    SenderModel sender;
    sender.os = os;
    return sender;
}

} // namespace

// Each test runs in a fresh StoreHome created in init and destroyed in cleanup, so files and
// settings from one test are gone before the next starts.
class TestSaveLocations : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StoreHome> m_home;
    // Points into m_home's platform and is set in init, so it is usable only while m_home lives;
    // tests change its downloads folder to steer getSaveDirectory.
    FakePlatform* m_platform = nullptr;

    // The save folder as the receiving side finds it (made when missing).
    static QString savingFolder() { return FileMethods::getSaveDirectory().value_or(QString()); }
    // Built by hand from the home path rather than through FileMethods, so comparisons against it
    // check the save folder instead of echoing it.
    QString saveFolder() const { return m_home->path() + QStringLiteral("/Downloads/Dravnel"); }
    store::Box& box() { return m_home->box(); }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<StoreHome>();
        m_platform = &m_home->platform();
    }
    void cleanup() { m_home.reset(); }

    // With no chosen folder the platform's Downloads folder gets a "Dravnel" subfolder, and asking
    // for the folder is enough to create it.
    void saveFolderDefaultsToDownloads() {
        QCOMPARE(FileMethods::getSaveDirectory(), saveFolder());
        QVERIFY(QFileInfo(saveFolder()).isDir());
    }

    void chosenFolderWithOrWithoutTrailingSeparator_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << QString();
        QTest::newRow("trailing separator") << QStringLiteral("/");
    }
    // The setting keeps the path exactly as typed, trailing separator included, yet both forms
    // yield the same save folder with a single separator before "Dravnel".
    void chosenFolderWithOrWithoutTrailingSeparator() {
        QFETCH(QString, suffix);
        const QString incoming = m_home->path() + QStringLiteral("/Incoming");
        QVERIFY(QDir().mkpath(incoming));
        QVERIFY(FileMethods::editDirectoryPath(incoming + suffix));
        QCOMPARE(box().get(QStringLiteral("directoryPath"))->toText(), incoming + suffix);
        QCOMPARE(FileMethods::getSaveDirectory(), incoming + QStringLiteral("/Dravnel"));
        QVERIFY(QFileInfo(incoming + QStringLiteral("/Dravnel")).isDir());
    }

    // The Downloads folder itself does not exist yet, so the whole chain down to "Dravnel" has to
    // be created, not just the last level.
    void missingDownloadsFolderIsMade() {
        m_platform->downloads = m_home->path() + QStringLiteral("/fresh/Downloads");
        QCOMPARE(FileMethods::getSaveDirectory(),
                 m_home->path() + QStringLiteral("/fresh/Downloads/Dravnel"));
        QVERIFY(QFileInfo(m_home->path() + QStringLiteral("/fresh/Downloads/Dravnel")).isDir());
    }

    // The chosen folder is missing, so creating its "Dravnel" subfolder fails; the expected result
    // is the chosen path itself, still not created.
    void vanishedChosenFolderFallsBackToItself() {
        const QString gone = m_home->path() + QStringLiteral("/gone/away");
        QVERIFY(FileMethods::editDirectoryPath(gone));
        // Registered before the call: QTest fails the test if an ignored message is never emitted,
        // so this also checks that the failure is logged.
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("Unable to create directory at ") + gone +
                                        QStringLiteral("/Dravnel")));
        QCOMPARE(FileMethods::getSaveDirectory(), gone);
        QVERIFY(!QFileInfo::exists(gone));
    }

    // Without a Downloads folder and without a chosen one there is no save folder, and
    // saveTextFile given that empty result reports failure.
    void noFolderAtAll() {
        m_platform->downloads.reset();
        QVERIFY(!FileMethods::getSaveDirectory());
        QVERIFY(!FileMethods::saveTextFile(FileMethods::getSaveDirectory(), QStringLiteral("x"),
                                           QStringLiteral("notes")));
    }

    // Whatever the sender's platform, both slash styles end the folder part; names that leave
    // nothing usable (".", "..", empty, a bare folder) become "file".
    void peerNamesLandInsideTheSaveFolder_data() {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("saved");
        QTest::newRow("windows path") << "C:\\Users\\a\\Docs\\report.pdf"
                                      << "windows"
                                      << "report.pdf";
        QTest::newRow("windows path from android") << "C:\\Users\\a\\Docs\\report.pdf"
                                                   << "android"
                                                   << "report.pdf";
        QTest::newRow("slashes from windows") << "C:/Users/a/report.pdf"
                                              << "windows"
                                              << "report.pdf";
        QTest::newRow("linux path") << "/home/a/report.pdf"
                                    << "linux"
                                    << "report.pdf";
        QTest::newRow("plain name") << "report.pdf"
                                    << "linux"
                                    << "report.pdf";
        QTest::newRow("climbing, backslashes") << "..\\..\\x"
                                               << "windows"
                                               << "x";
        QTest::newRow("climbing, slashes") << "../../x"
                                           << "linux"
                                           << "x";
        QTest::newRow("backslashes from linux") << "..\\..\\x"
                                                << "linux"
                                                << "x";
        QTest::newRow("dot dot") << ".."
                                 << "linux"
                                 << "file";
        QTest::newRow("dot") << "."
                             << "windows"
                             << "file";
        QTest::newRow("empty") << ""
                               << "linux"
                               << "file";
        QTest::newRow("folder only") << "/home/a/"
                                     << "linux"
                                     << "file";
        // Windows device names get a leading "_" whatever the sender's platform, also with an
        // extension or a trailing digit.
        QTest::newRow("device") << "C:\\CON"
                                << "windows"
                                << "_CON";
        QTest::newRow("device with extension") << "nul.txt"
                                               << "linux"
                                               << "_nul.txt";
        QTest::newRow("numbered device") << "com1.log"
                                         << "linux"
                                         << "_com1.log";
        // Each control character is replaced by "_" on its own: \x01 and the escape byte give the
        // two underscores, while the printable "[31m" after them stays.
        QTest::newRow("control characters") << "a\x01\x1b[31mb.txt"
                                            << "linux"
                                            << "a__[31mb.txt";
        QTest::newRow("windows-forbidden") << "what?<now>.txt"
                                           << "linux"
                                           << "what__now_.txt";
        // Trailing dots and blanks are stripped; the bidirectional controls below are removed
        // outright rather than replaced, and a name made only of them falls back to "file".
        QTest::newRow("trailing dot and blank") << "name. "
                                                << "linux"
                                                << "name";
        QTest::newRow("right-to-left override") << QStringLiteral("photo\u202Egpj.exe") << "linux"
                                                << "photogpj.exe";
        QTest::newRow("every bidirectional control")
            << QStringLiteral("a\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068"
                              "\u2069b.txt")
            << "linux"
            << "ab.txt";
        QTest::newRow("only bidirectional controls") << QStringLiteral("\u202E\u202E") << "linux"
                                                     << "file";
    }
    void peerNamesLandInsideTheSaveFolder() {
        QFETCH(QString, sent);
        QFETCH(QString, os);
        QFETCH(QString, saved);
        // qPrintable's buffer lives only until the end of this full expression, which suffices
        // because senderOn copies it into the model.
        const auto path = FileMethods::getSavePath(savingFolder(), sent, senderOn(qPrintable(os)));
        QCOMPARE(path, saveFolder() + QLatin1Char('/') + saved);
        // The name is held at once by its empty ".part"; the name itself stays free until the
        // whole file is there.
        QCOMPARE(QFileInfo(*path + QStringLiteral(".part")).size(), 0);
        // QDir::Hidden makes dot-named leftovers count too; the folder must hold the reservation
        // and nothing else.
        QCOMPARE(QDir(saveFolder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{saved + QStringLiteral(".part")});
    }

    // The number goes before the last extension only, so "archive.tar.gz" becomes "archive.tar
    // (1).gz"; a leading dot does not start an extension, and "%1 %2" comes out literally.
    void takenNamesAreNumbered_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("alternatives");
        QTest::newRow("extension")
            << "report.pdf" << QStringList{"report (1).pdf", "report (2).pdf"};
        QTest::newRow("two dots") << "archive.tar.gz"
                                  << QStringList{"archive.tar (1).gz", "archive.tar (2).gz"};
        QTest::newRow("no extension") << "README" << QStringList{"README (1)", "README (2)"};
        QTest::newRow("leading dot") << ".bashrc" << QStringList{".bashrc (1)", ".bashrc (2)"};
        QTest::newRow("placeholders in the name")
            << "%1 %2.txt" << QStringList{"%1 %2 (1).txt", "%1 %2 (2).txt"};
    }
    void takenNamesAreNumbered() {
        QFETCH(QString, name);
        QFETCH(QStringList, alternatives);
        QVERIFY(QDir().mkpath(saveFolder()));
        const QString original = saveFolder() + QLatin1Char('/') + name;
        QVERIFY(writeFile(original, "first"));
        // Each call reserves its answer with a ".part", so the second call finds "(1)" taken and
        // moves on to "(2)" with nothing written between the calls.
        for (const QString& alternative : alternatives) {
            const auto path = FileMethods::getSavePath(savingFolder(), name, senderOn("linux"));
            QCOMPARE(path, saveFolder() + QLatin1Char('/') + alternative);
        }
        QCOMPARE(contentOf(original), QByteArray("first"));
    }

    // A file in progress is written as "NAME.part": a name whose ".part" is taken (someone's
    // own file, a leftover) is not reserved, so that file is never touched.
    void aNameWhosePartIsTakenIsSkipped() {
        QVERIFY(QDir().mkpath(saveFolder()));
        const QString part = saveFolder() + QStringLiteral("/video.mp4.part");
        QVERIFY(writeFile(part, "mine"));
        // Although video.mp4 itself is free, its foreign ".part" pushes the answer to "video
        // (1).mp4", whose own reservation is "video (1).mp4.part".
        QCOMPARE(FileMethods::getSavePath(savingFolder(), QStringLiteral("video.mp4"),
                                          senderOn("linux")),
                 saveFolder() + QStringLiteral("/video (1).mp4"));
        QCOMPARE(contentOf(part), QByteArray("mine"));
        // Dropping that reservation leaves only the user's video.mp4.part, the state an
        // interrupted download of video.mp4 would leave.
        QVERIFY(QFile::remove(saveFolder() + QStringLiteral("/video (1).mp4.part")));
        // A free name with its ".part" beside it is what an interrupted download leaves; once the
        // name holds a file, that ".part" is not the name's download any more.
        QCOMPARE(FileMethods::interruptedSavePath(savingFolder(), QStringLiteral("video.mp4"),
                                                  senderOn("linux")),
                 saveFolder() + QStringLiteral("/video.mp4"));
        // Once a file named video.mp4 exists, interruptedSavePath gives no path.
        QVERIFY(writeFile(saveFolder() + QStringLiteral("/video.mp4"), "done"));
        QVERIFY(!FileMethods::interruptedSavePath(savingFolder(), QStringLiteral("video.mp4"),
                                                  senderOn("linux")));
    }

    // The link points at a file that does not exist; QFileInfo::exists follows links and reports
    // false, so a bare existence check would take the name as free and writing would create the
    // target outside the save folder.
    void aDanglingLinkIsNeverWrittenThrough() {
        QVERIFY(QDir().mkpath(saveFolder()));
        const QString target = m_home->path() + QStringLiteral("/outside.txt");
        QVERIFY(QFile::link(target, saveFolder() + QStringLiteral("/a.txt")));
        QCOMPARE(
            FileMethods::getSavePath(savingFolder(), QStringLiteral("a.txt"), senderOn("linux")),
            saveFolder() + QStringLiteral("/a (1).txt"));
        // The target is still absent, so nothing was written through the link.
        QVERIFY(!QFileInfo::exists(target));
    }

    void overlongNamesAreShortenedKeepingTheExtension() {
        // Each U+00E9 takes two UTF-8 bytes, so the name is 604 bytes; cutting by characters to
        // 240 would still leave over 470 bytes, which the byte check below catches.
        const QString name = QString(300, QChar(0xE9)) + QStringLiteral(".pdf");
        const auto path = FileMethods::getSavePath(savingFolder(), name, senderOn("linux"));
        QVERIFY(path);
        const QString saved = QFileInfo(*path).fileName();
        QVERIFY(saved.endsWith(QStringLiteral(".pdf")));
        QVERIFY(saved.toUtf8().size() <= 240);
        // The shortened name is also the one reserved by its ".part".
        QVERIFY(QFileInfo::exists(*path + QStringLiteral(".part")));
    }

    // A file of a shared folder goes to its place under the save folder, or says why not (it is
    // then saved flat).
    void folderPlaces_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("placed"); // under the save folder; empty: saved flat
        QTest::addColumn<QString>("why");
        // Backslashes count as separators; a path with a single component, one leaving the save
        // folder, or one crossing a file is refused with the quoted reason.
        QTest::newRow("nested") << "Photos/2024/a.jpg"
                                << "Photos/2024/a.jpg" << QString();
        QTest::newRow("backslashes") << "Photos\\a.jpg"
                                     << "Photos/a.jpg" << QString();
        QTest::newRow("no folder") << "a.jpg" << QString() << "names no folder";
        QTest::newRow("climbing") << "Photos/../../a.jpg" << QString() << "climbs out";
        QTest::newRow("file in the way") << "Photos/taken/a.jpg" << QString() << "is not a folder";
    }
    void folderPlaces() {
        QFETCH(QString, relative);
        QFETCH(QString, placed);
        QFETCH(QString, why);
        // Starts empty for each row and is passed by reference to every getSavePathInFolder call
        // of that row, so the setup call and the checked call share it.
        QHash<QString, QString> topFolders;
        if (relative.contains(QStringLiteral("taken"))) {
            // The top folder is made by the first file; a file then takes the name of a subfolder.
            QVERIFY(FileMethods::getSavePathInFolder(
                savingFolder(), QStringLiteral("Photos/first.jpg"), topFolders));
            QVERIFY(writeFile(saveFolder() + QStringLiteral("/Photos/taken"), "x"));
        }
        // The refusal is logged as a debug message containing the reason; escaping makes the
        // reason match literally inside a regular expression.
        if (!why.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QRegularExpression::escape(why)));
        const std::optional<QString> path =
            FileMethods::getSavePathInFolder(savingFolder(), relative, topFolders);
        // A refused path is an empty optional, which value_or turns into the same empty string as
        // an empty placed column.
        QCOMPARE(path.value_or(QString()),
                 placed.isEmpty() ? QString() : saveFolder() + QLatin1Char('/') + placed);
    }

    void textFiles_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "notes"
                               << "notes.txt";
        QTest::newRow("markdown") << "notes.md"
                                  << "notes.txt";
        QTest::newRow("two dots") << "todo.list.old"
                                  << "todo.txt";
        QTest::newRow("empty") << ""
                               << ".txt";
        QTest::newRow("climbing") << "../evil"
                                  << ".txt";
        // A separator becomes "_" rather than a folder, and device names get a leading "_" as for
        // received files.
        QTest::newRow("separator") << "a/b"
                                   << "a_b.txt";
        QTest::newRow("device") << "con"
                                << "_con.txt";
    }
    void textFiles() {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        const QString expected = saveFolder() + QLatin1Char('/') + file;
        QCOMPARE(FileMethods::getTextFilePath(savingFolder(), typed), expected);
        QVERIFY(FileMethods::saveTextFile(FileMethods::getSaveDirectory(),
                                          QStringLiteral("h\u00e9llo"), typed));
        // The text is written as UTF-8: é becomes the bytes C3 A9.
        QCOMPARE(contentOf(expected), QByteArray("h\xc3\xa9llo"));
        // Saving again under the same name replaces the export.
        QVERIFY(FileMethods::saveTextFile(FileMethods::getSaveDirectory(), QStringLiteral("second"),
                                          typed));
        QCOMPARE(contentOf(expected), QByteArray("second"));
    }

    void packageNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // The package name is the folder holding base.apk, cut at its dash: "com.example.app-y=="
        // gives "com.example.app", then ".apk" is added.
        QTest::newRow("installed package") << "/data/app/~~x==/com.example.app-y==/base.apk"
                                           << "com.example.app.apk";
        QTest::newRow("no dash") << "/data/app/x/com.example/base.apk"
                                 << "com.example.apk";
        // Split on "/", "/data/app/base.apk" gives four pieces ("", data, app, base.apk), and no
        // name comes back.
        QTest::newRow("four pieces") << "/data/app/base.apk" << QString();
    }
    void packageNames() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(apkFileName(path).value_or(QString()), name);
    }

    void pathsAnswer_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("os");
        QTest::addColumn<QStringList>("names"); // empty: no names
        QTest::addColumn<bool>("valid");
        // fromJson checks shape: "paths" must be a list of texts, while "isApk" may be missing or
        // not a flag and is then not taken as true, so the last path component is the name.
        QTest::newRow("windows paths")
            << QByteArray(R"({"paths":["C:\\a\\one.txt","C:\\b\\two.pdf"],"isApk":false})")
            << "windows" << QStringList{"one.txt", "two.pdf"} << true;
        QTest::newRow("no isApk") << QByteArray(R"({"paths":["/x/one.txt"]})") << "linux"
                                  << QStringList{"one.txt"} << true;
        QTest::newRow("packages")
            << QByteArray(
                   R"({"paths":["/data/app/~~x==/com.example.app-y==/base.apk"],"isApk":true})")
            << "android" << QStringList{"com.example.app.apk"} << true;
        // With isApk set the names come from apkFileName, so a package path too short to name
        // yields no names, yet the answer still parses.
        QTest::newRow("short package path")
            << QByteArray(R"({"paths":["/data/app/base.apk"],"isApk":true})") << "android"
            << QStringList{} << true;
        QTest::newRow("isApk not a flag") << QByteArray(R"({"paths":["/x/a.apk"],"isApk":"yes"})")
                                          << "linux" << QStringList{"a.apk"} << true;
        QTest::newRow("paths not a list")
            << QByteArray(R"({"paths":"/x/one.txt"})") << "linux" << QStringList{} << false;
        QTest::newRow("path not a text")
            << QByteArray(R"({"paths":[1]})") << "linux" << QStringList{} << false;
        QTest::newRow("no paths") << QByteArray(R"({"isApk":false})") << "linux" << QStringList{}
                                  << false;
    }
    void pathsAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, os);
        QFETCH(QStringList, names);
        QFETCH(bool, valid);
        // Each row is well-formed JSON, so parse does not throw and only shape errors reach
        // fromJson.
        const auto info = PathsInfo::fromJson(nlohmann::ordered_json::parse(answer.toStdString()));
        QCOMPARE(info.ok(), valid);
        // A refused answer has no value to ask for display names.
        if (!info)
            return;
        const auto display = info->displayNames(senderOn(qPrintable(os)));
        QCOMPARE(display.value_or(QStringList()), names);
    }
};

QTEST_GUILESS_MAIN(TestSaveLocations)
#include "test_save_locations.moc"
