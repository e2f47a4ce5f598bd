/*
 * Tests startup::run against a fresh fake home each time: what it seeds into the store box, how it
 * picks the first theme from the preferences file, and how it reports failures. init resets
 * program state, makes a temporary home and installs the fake platform with host name desk;
 * cleanup resets state again, so nothing opened carries over. restart is the same reset inside a
 * case and stands for the program ending. The store file is then read back and compared byte for
 * byte.
 */
#include "app_data/app_data.h"
#include "controllers/percentage_controller.h"
#include "controllers/raw_text_controller.h"
#include "controllers/receiver_data_controller.h"
#include "preferences/preferences.h"
#include "startup/startup.h"
#include "store/box.h"
#include "support/fake_platform.h"
#include "support/program_state.h"
#include "support/temp_home.h"

#include <QFile>
#include <QTest>
#include <zlib.h>

using namespace dravnel;
using dravnel::test::FakePlatform;

namespace {

// One frame of a text key holding a text value, as the store writes it.
QByteArray textFrame(const QByteArray& key, const QByteArray& text) {
    // Layout: key byte 1, key length, key, tag 4, a 32-bit text length and the text. A 32-bit
    // total length is placed in front; it counts itself and the trailing CRC. Last comes a zlib
    // CRC-32 over the length and the body. Example: avatarPath with a 20-byte path makes a body of
    // 1+1+10+1+4+20 = 37 bytes and a length of 45.
    QByteArray body;
    body.append(char(1)).append(char(key.size())).append(key);
    body.append(char(4));
    const quint32 n = quint32(text.size());
    body.append(reinterpret_cast<const char*>(&n), 4).append(text);
    const quint32 length = quint32(4 + body.size() + 4);
    QByteArray frame(reinterpret_cast<const char*>(&length), 4);
    frame.append(body);
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(frame.constData()), uInt(frame.size())));
    return frame.append(reinterpret_cast<const char*>(&crc), 4);
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // Set by init; cases change its documents folder and host name between runs.
    FakePlatform* m_platform = nullptr;

    // appdata.box in the platform's documents folder.
    QString storeFile() const { return *m_platform->documents + QStringLiteral("/appdata.box"); }

    QByteArray readStoreFile() const {
        QFile file(storeFile());
        // A missing or unreadable file reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Simulates the program ending and starting again in the same home.
    void restart() { test::resetProgramState(); }

private Q_SLOTS:
    void init() {
        restart();
        m_home = std::make_unique<test::TempHome>();
        m_platform = &FakePlatform::install(m_home->path());
        m_platform->host = QStringLiteral("desk");
    }

    void cleanup() { restart(); }

    // A first run on an empty home writes exactly three frames, avatarPath, username and
    // queryPackages, in that order. It starts dark, with the intro marked as unread.
    void freshStartSeedsThreeFramesInOrder() {
        const Result<startup::Started> started = startup::run();
        QVERIFY2(started, qPrintable(started ? QString() : started.error()));
        QVERIFY(started->initialDark);

        // The seeded username is the platform host name followed by " user".
        QByteArray expected =
            textFrame("avatarPath", "assets/avatars/1.png") + textFrame("username", "desk user");
        // "queryPackages" := false, the 25-byte frame.
        const QByteArray queryPackages =
            QByteArray::fromHex("19000000010d71756572795061636b6167657303"
                                "00");
        // The CRC covers the length and body and is appended, as for every frame.
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(queryPackages.constData()),
                          uInt(queryPackages.size())));
        expected += queryPackages + QByteArray(reinterpret_cast<const char*>(&crc), 4);
        QCOMPARE(readStoreFile(), expected);

        // Keys that are only written later in use are not seeded.
        store::Box& box = store::Store::box(app_data::kBoxName);
        QVERIFY(!box.contains(QStringLiteral("directoryPath")));
        QVERIFY(!box.contains(QStringLiteral("fileInfo")));
        QVERIFY(!box.contains(QStringLiteral("sentHistory")));

        Preferences& prefs = *started->preferences;
        QCOMPARE(prefs.getBool(QStringLiteral("isIntroRead")), std::optional<bool>(false));
        QCOMPARE(prefs.getBool(QStringLiteral("isDarkTheme")), std::optional<bool>(true));

        // A restart, even on a renamed computer, seeds nothing more.
        restart();
        // The new host name would give a different username, yet the file stays byte for byte the
        // same, because username is already present.
        m_platform->host = QStringLiteral("renamed");
        QVERIFY(startup::run().ok());
        QCOMPARE(readStoreFile(), expected);
    }

    // Seeding looks only at whether a key exists, not at its value, so an empty username stored by
    // hand survives the next run.
    void seedingLooksOnlyAtAbsence() {
        QVERIFY(startup::run().ok());
        QVERIFY(store::Store::box(app_data::kBoxName).put(QStringLiteral("username"), QString()));
        restart();
        QVERIFY(startup::run().ok());
        QCOMPARE(store::Store::box(app_data::kBoxName).get(QStringLiteral("username")),
                 std::optional<store::Value>(QString()));
    }

    // Each row is the whole preferences file, with keys prefixed by dravnel. An empty file gives
    // dark, and a flag that is not a boolean counts as not dark.
    void initialThemeFollowsTheStoredFlag_data() {
        QTest::addColumn<QByteArray>("prefs");
        QTest::addColumn<bool>("dark");
        QTest::newRow("absent") << QByteArray() << true;
        QTest::newRow("true") << QByteArray(R"({"dravnel.isDarkTheme":true})") << true;
        QTest::newRow("false") << QByteArray(R"({"dravnel.isDarkTheme":false})") << false;
        QTest::newRow("not a boolean") << QByteArray(R"({"dravnel.isDarkTheme":"yes"})") << false;
    }
    void initialThemeFollowsTheStoredFlag() {
        QFETCH(QByteArray, prefs);
        QFETCH(bool, dark);
        QFile file(*Preferences::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(prefs);
        file.close();
        const Result<startup::Started> started = startup::run();
        QVERIFY(started);
        QCOMPARE(started->initialDark, dark);
    }

    // With no documents folder, run fails with a fixed message. A preferences file that is not
    // JSON fails with a message naming that file.
    void failuresNameTheFileAndCause() {
        m_platform->documents = std::nullopt;
        Result<startup::Started> started = startup::run();
        QVERIFY(!started);
        QCOMPARE(started.error(), QStringLiteral("Unable to get application documents directory"));

        restart();
        // The documents folder is given back first, so run gets past that check and reaches the
        // bad preferences file.
        m_platform->documents = m_home->path() + QStringLiteral("/Documents");
        QFile prefs(*Preferences::filePath());
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        prefs.write("{not json");
        prefs.close();
        started = startup::run();
        QVERIFY(!started);
        QVERIFY2(started.error().contains(prefs.fileName()), qPrintable(started.error()));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
