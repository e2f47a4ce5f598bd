/*
 * Tests the open-file helpers against a fake platform set up in a fresh temporary home for each
 * test. It covers how a local path becomes an encoded file URL and which names count as programs
 * by their extension. It also checks that opening a file asks the platform only when the file
 * exists. init installs the fake before each test, and cleanup uninstalls it by installing nullptr
 * before the home is destroyed, so no test sees another test's platform or files.
 */
#include "methods/open_file.h"
#include "support/fake_platform.h"
#include "support/temp_home.h"

#include <QFile>
#include <QTest>

using namespace dravnel;

namespace {

// A platform whose local paths are separated as on Windows.
class BackslashPlatform : public test::FakePlatform {
public:
    using FakePlatform::FakePlatform;
    // The only override: with a backslash separator, localFileUrl reads "C:\Users\..." as a drive
    // path.
    QChar pathSeparator() const override { return QLatin1Char('\\'); }
};

} // namespace

class TestOpenFile : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    test::FakePlatform* m_platform = nullptr;

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        m_platform = &test::FakePlatform::install(m_home->path());
    }

    void cleanup() {
        // The platform is uninstalled first, then the home whose path it was built on is released.
        Platform::install(nullptr);
        m_home.reset();
    }

    void fileUrlIsEncoded_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("blanks and #") << false << QStringLiteral("/home/sam/my report #1.pdf")
                                      << QByteArray("file:///home/sam/my%20report%20%231.pdf");
        // Worked: '%' becomes %25, the blank %20, and 'ü' and 'ß' become their UTF-8 bytes %C3%BC
        // and %C3%9F.
        QTest::newRow("percent and non-ASCII")
            << false << QStringLiteral("/tmp/100% süß.txt")
            << QByteArray("file:///tmp/100%25%20s%C3%BC%C3%9F.txt");
        // With the default separator a backslash is an ordinary name character, so it is escaped
        // as %5C and not turned into '/'.
        QTest::newRow("backslash in a Linux name")
            << false << QStringLiteral("/tmp/a\\b.txt") << QByteArray("file:///tmp/a%5Cb.txt");
        QTest::newRow("Windows path") << true << QStringLiteral("C:\\Users\\Sam\\My Files\\a.pdf")
                                      << QByteArray("file:///C:/Users/Sam/My%20Files/a.pdf");
        QTest::newRow("empty") << false << QString() << QByteArray();
    }

    void fileUrlIsEncoded() {
        QFETCH(bool, windows);
        QFETCH(QString, path);
        QFETCH(QByteArray, url);
        // Only the Windows row replaces the fake from init; cleanup uninstalls it afterwards.
        if (windows)
            Platform::install(std::make_unique<BackslashPlatform>(m_home->path()));
        QCOMPARE(methods::localFileUrl(path).toEncoded(), url);
    }

    void programsAreKnownByType_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("program");
        QTest::newRow("exe, any case") << QStringLiteral("/tmp/Setup.EXE") << true;
        QTest::newRow("script") << QStringLiteral("/tmp/run me.ps1") << true;
        // Recognised even on the default fake, whose separator is not a backslash, since only the
        // extension decides.
        QTest::newRow("Windows path") << QStringLiteral("C:\\Users\\Sam\\tool.bat") << true;
        QTest::newRow("shell script") << QStringLiteral("/tmp/install.sh") << true;
        // Only the last extension counts, so a name ending in .exe.pdf is a document.
        QTest::newRow("document") << QStringLiteral("/tmp/report.exe.pdf") << false;
        QTest::newRow("no extension") << QStringLiteral("/tmp/README") << false;
    }

    void programsAreKnownByType() {
        QFETCH(QString, path);
        QFETCH(bool, program);
        QCOMPARE(methods::looksLikeProgram(path), program);
    }

    void opensOnlyWhatIsThere() {
        const QString path = m_home->filePath(QStringLiteral("a file.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QVERIFY(methods::openLocalFile(path));
        // The platform receives the path in URL form, exactly once.
        QCOMPARE(m_platform->openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});

        // The system cannot open it: no handler for the type.
        m_platform->openSucceeds = false;
        QVERIFY(!methods::openLocalFile(path));

        // Gone: the system is not even asked.
        m_platform->openSucceeds = true;
        m_platform->openedUrls.clear();
        QVERIFY(QFile::remove(path));
        // A missing file and an empty path both return false, and openedUrls stays empty, so
        // neither call reached the platform.
        QVERIFY(!methods::openLocalFile(path));
        QVERIFY(!methods::openLocalFile(QString()));
        QVERIFY(m_platform->openedUrls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOpenFile)
#include "test_open_file.moc"
