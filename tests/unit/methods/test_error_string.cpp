/*
 * Checks the fixed list of error texts shown when devices cannot reach each other, and the random
 * picker built on it. The list must hold five texts in a set order with exact wording. Each drawn
 * text must come from that list, and every one of the five must turn up in a bounded number of
 * draws.
 */
#include "methods/error_string.h"

#include <QSet>
#include <QtTest>

using namespace dravnel;

class TestErrorString : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theFiveTextsInOrder() {
        const QStringList& texts = methods::errorStrings();
        // Exactly five texts; the indexed checks below rely on that count.
        QCOMPARE(texts.size(), 5);
        QVERIFY(texts[0].startsWith(QStringLiteral("Lost in the digital wilderness? ")));
        QVERIFY(texts[0].endsWith(QStringLiteral("dancing to the same WiFi beat!")));
        QCOMPARE(texts[1], QStringLiteral("Looks like your devices are playing hide and seek. "
                                          "Connect them through a mobile hotspot or let them "
                                          "share the same WiFi network."));
        QVERIFY(texts[2].startsWith(QStringLiteral("Devices feeling lonely? ")));
        // The fourth has no closing full stop.
        QVERIFY(texts[3].endsWith(QStringLiteral("the sweet harmony of the same WiFi network")));
        QCOMPARE(texts[4], QStringLiteral("Missing connections? Make sure your devices are "
                                          "connected by a mobile hotspot or same WiFi network."));
        // Each text is checked for a double blank, and QVERIFY2 prints the offending text when one
        // is found.
        for (const QString& text : texts)
            QVERIFY2(!text.contains(QStringLiteral("  ")), qPrintable(text));
    }

    void drawsEachTextAnew() {
        QSet<QString> seen;
        // Draws at most 500 times and stops early once all five texts have appeared, so the test
        // fails only if some text never turns up in those draws.
        for (int i = 0; i < 500 && seen.size() < 5; ++i) {
            const QString text = methods::getErrorString();
            QVERIFY(methods::errorStrings().contains(text));
            seen.insert(text);
        }
        QCOMPARE(seen.size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestErrorString)
#include "test_error_string.moc"
