/*
 * Tests the JSON preferences store and the theme controller built on it, each test in a fresh
 * temporary home with a fake platform. The store is created lazily through load(). A test can
 * therefore write a raw file with writePrefs first and then see how loading reads it. readPrefs
 * returns the bytes on disk to check what a write left there. Keys are passed without the
 * "dravnel." prefix and appear with it in the file. The theme controller keeps a JSON record,
 * under its own key, holding the current and the default theme mode.
 */
#include "platform/platform.h"
#include "preferences/preferences.h"
#include "preferences/theme_controller.h"
#include "support/fake_platform.h"
#include "support/temp_home.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace dravnel;
using dravnel::test::FakePlatform;

class TestPreferences : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    FakePlatform* m_platform = nullptr;
    std::unique_ptr<Preferences> m_prefs;

    // Dereferenced unchecked, so these helpers need the fake to provide a roaming folder.
    QString prefsPath() const { return *Preferences::filePath(); }

    void writePrefs(const QByteArray& content) {
        QFile file(prefsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray readPrefs() const {
        QFile file(prefsPath());
        // A missing or unreadable file reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The test's preferences, loaded from the file at the first call.
    Preferences& load() {
        if (!m_prefs) {
            Result<std::unique_ptr<Preferences>> result = Preferences::load();
            // qFatal ends the whole test run, not only the current test.
            if (!result)
                qFatal("cannot load the preferences: %s", qPrintable(result.error()));
            m_prefs = std::move(*result);
        }
        return *m_prefs;
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        m_platform = &FakePlatform::install(m_home->path());
        // Drops the previous test's store so the next load() reads the new home's file.
        m_prefs.reset();
    }

    void folderNamesAreCleaned_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("cleaned");
        // Each forbidden character becomes one underscore, so the length is kept.
        QTest::newRow("colon and question mark") << "Acme: Tools?"
                                                 << "Acme_ Tools_";
        QTest::newRow("all forbidden") << "<>:\"/\\|?*"
                                       << "_________";
        // Trailing dots and blanks are stripped together: "Name. . " loses its last four
        // characters.
        QTest::newRow("trailing dots and blanks") << "Name. . "
                                                  << "Name";
        QTest::newRow("only dots") << "..."
                                   << "";
        // Worked: 300 characters are cut to 255.
        QTest::newRow("too long") << QString(300, QLatin1Char('a'))
                                  << QString(255, QLatin1Char('a'));
    }
    void folderNamesAreCleaned() {
        QFETCH(QString, raw);
        QFETCH(QString, cleaned);
        QCOMPARE(cleanFolderName(raw), cleaned);
    }

    void folderFallsBackForMissingNames() {
        // A product that cleans to empty is left out of the path, keeping the fake's company
        // folder with dravnel after it.
        m_platform->product = QStringLiteral("...");
        QCOMPARE(*applicationDataFolder(*m_platform), *m_platform->roaming + "/Halvenor/dravnel");
        m_platform->company = QString();
        // With the company also empty, only dravnel stays under the roaming folder.
        QCOMPARE(*applicationDataFolder(*m_platform), *m_platform->roaming + "/dravnel");
    }

    void writesKeepForeignKeysAndOrder() {
        writePrefs(R"({"other.key":5,"dravnel.isIntroRead":false})");
        Preferences& prefs = load();
        // Keys without the prefix are hidden from the store, yet the write below keeps them in the
        // file.
        QVERIFY(!prefs.contains(QStringLiteral("other.key")));
        QCOMPARE(prefs.getBool(QStringLiteral("isIntroRead")), std::optional<bool>(false));

        QVERIFY(prefs.setBool(QStringLiteral("isDarkTheme"), true));
        QVERIFY(prefs.setBool(QStringLiteral("isIntroRead"), true));
        // After the two sets the file still holds the foreign key first. The changed key keeps its
        // place, and the new key is appended after it.
        QCOMPARE(
            readPrefs(),
            QByteArray(R"({"other.key":5,"dravnel.isIntroRead":true,"dravnel.isDarkTheme":true})"));
        // A stored bool is not converted to a string; the getter gives nullopt.
        QCOMPARE(prefs.getString(QStringLiteral("isDarkTheme")), std::nullopt); // wrong kind
    }

    void loadingHandlesOddFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loads");
        // An empty file and a top-level array both load, as a store without isDarkTheme; only
        // unparsable JSON fails.
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("array") << QByteArray("[1,2]") << true;
        QTest::newRow("invalid json") << QByteArray("{\"dravnel.isDarkTheme\": tru") << false;
    }
    void loadingHandlesOddFiles() {
        QFETCH(QByteArray, content);
        QFETCH(bool, loads);
        writePrefs(content);
        const Result<std::unique_ptr<Preferences>> result = Preferences::load();
        QCOMPARE(result.ok(), loads);
        if (!loads) {
            // The error names the file's path.
            QVERIFY(result.error().contains(prefsPath()));
            QCOMPARE(readPrefs(), content); // a bad file is never overwritten by loading
        } else {
            QVERIFY(!(*result)->contains(QStringLiteral("isDarkTheme")));
        }
    }

    void failedWriteKeepsValueInMemory() {
        Preferences& prefs = load();
        // With no roaming folder after loading, the next write cannot locate the file.
        m_platform->roaming = std::nullopt;
        // ignoreMessage also makes the test fail if this warning is not logged.
        QTest::ignoreMessage(QtWarningMsg, "Unable to determine where to write preferences.");
        const Result<> written = prefs.setBool(QStringLiteral("isIntroRead"), true);
        QVERIFY(!written);
        QCOMPARE(written.error(),
                 QStringLiteral("Unable to determine where to write preferences."));
        // The write failed on disk, but the new value is kept in memory.
        QCOMPARE(prefs.getBool(QStringLiteral("isIntroRead")), std::optional<bool>(true));
    }

    void themeRecordIsWrittenOnFirstStart() {
        Preferences& prefs = load();
        // load() returns the same store as prefs; true asks for a dark start.
        ThemeController theme(load(), true);
        // Worked: with no stored record and a dark start, the mode is Dark, and the record is
        // written with theme_mode 1 and default_theme_mode 1.
        QCOMPARE(theme.mode(), int(ThemeController::Dark));
        QCOMPARE(
            prefs.getString(QString::fromLatin1(ThemeController::kRecordKey)),
            std::optional<QString>(QStringLiteral(R"({"theme_mode":1,"default_theme_mode":1})")));
    }

    void storedRecordWins_data() {
        QTest::addColumn<bool>("initialDark");
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("defaultMode");
        // A stored record outranks the initial flag: theme_mode 1 gives dark although the start
        // asked for light.
        QTest::newRow("dark record over light start")
            << false << R"({"theme_mode":1,"default_theme_mode":0})" << 1 << 0;
        // A missing theme_mode reads as 0, even with a dark start.
        QTest::newRow("missing theme_mode reads light")
            << true << R"({"default_theme_mode":1})" << 0 << 1;
        // A missing default copies theme_mode, so both are 2.
        QTest::newRow("missing default follows mode") << false << R"({"theme_mode":2})" << 2 << 2;
        // An undecodable record counts as no record, so a light start gives 0 and 0.
        QTest::newRow("undecodable counts as absent") << false << "{oops" << 0 << 0;
    }
    void storedRecordWins() {
        QFETCH(bool, initialDark);
        QFETCH(QString, record);
        QFETCH(int, mode);
        QFETCH(int, defaultMode);
        QVERIFY(load().setString(QString::fromLatin1(ThemeController::kRecordKey), record));
        ThemeController theme(load(), initialDark);
        QCOMPARE(theme.mode(), mode);
        QCOMPARE(theme.defaultMode(), defaultMode);
    }

    void togglingTwiceReturnsAndKeepsDefault() {
        Preferences& prefs = load();
        ThemeController theme(load(), true);
        QSignalSpy darkChanged(&theme, &ThemeController::isDarkChanged);
        theme.setLight();
        QVERIFY(!theme.isDark());
        theme.setDark();
        QVERIFY(theme.isDark());
        // Each of the two switches emits isDarkChanged once, and the record returns to theme_mode
        // 1 with its default unchanged.
        QCOMPARE(darkChanged.count(), 2);
        QCOMPARE(
            prefs.getString(QString::fromLatin1(ThemeController::kRecordKey)),
            std::optional<QString>(QStringLiteral(R"({"theme_mode":1,"default_theme_mode":1})")));
    }

    void systemModeFollowsThePlatform() {
        QVERIFY(load().setString(QString::fromLatin1(ThemeController::kRecordKey),
                                 QStringLiteral(R"({"theme_mode":2,"default_theme_mode":1})")));
        ThemeController theme(load(), true);
        // Mode 2 follows the system preference, not initialDark: the controller is light despite a
        // dark start until the system prefers dark.
        QVERIFY(!theme.isDark());
        theme.setSystemPrefersDark(true);
        QVERIFY(theme.isDark());
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "test_preferences.moc"
