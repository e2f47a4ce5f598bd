// The picture the views show for a sender's operating system, as QML reads it.
#include "ui/system_icons.h"

#include <QtTest>

using dravnel::SystemIcons;

// Each row names an operating system as a peer sends it and the exact "kind", "source" and "color"
// entries that SystemIcons::icon must return for it.
class TestSystemIcons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Linux is the only known name whose kind is "svg" with an asset path as its source; the other
    // five are "material" with a short name as source. Any other name, including the empty one and
    // case or spacing variants of known names, falls to kind "none".
    void systemIcons_data() {
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("color");
        QTest::newRow("android") << "android"
                                 << "material"
                                 << "android"
                                 << "#00E676";
        QTest::newRow("ios") << "ios"
                             << "material"
                             << "apple"
                             << "#90A4AE";
        QTest::newRow("windows") << "windows"
                                 << "material"
                                 << "laptop_windows"
                                 << "#42A5F5";
        QTest::newRow("macos") << "macos"
                               << "material"
                               << "laptop_mac"
                               << "#90A4AE";
        QTest::newRow("linux") << "linux"
                               << "svg"
                               << "assets/unicons/linux.svg"
                               << "#90A4AE";
        QTest::newRow("browser") << "browser"
                                 << "material"
                                 << "public"
                                 << "#42A5F5";
        // Names are compared exactly, as peers send them.
        for (const char* other : {"", "Windows", "LINUX", "mac", "freebsd", " linux"})
            QTest::addRow("none: '%s'", other) << other << "none"
                                               << ""
                                               << "transparent";
    }
    void systemIcons() {
        QFETCH(QString, os);
        QFETCH(QString, kind);
        QFETCH(QString, source);
        QFETCH(QString, color);
        // Each row uses a fresh SystemIcons, so nothing carries between rows. A key missing from
        // the map reads back as an empty string, so the "none" rows pass whether "source" is
        // absent or present and empty.
        const QVariantMap icon = SystemIcons().icon(os);
        QCOMPARE(icon.value(QStringLiteral("kind")).toString(), kind);
        QCOMPARE(icon.value(QStringLiteral("source")).toString(), source);
        QCOMPARE(icon.value(QStringLiteral("color")).toString(), color);
    }
};

// QTEST_GUILESS_MAIN creates only a core application, so SystemIcons::icon has to work without a
// GUI application object.
QTEST_GUILESS_MAIN(TestSystemIcons)
#include "test_system_icons.moc"
