/*
 * Checks that encodeQr turns a server address into a square module matrix with finder patterns at
 * its top-left, top-right and bottom-left corners. It also checks that longer text produces a
 * larger symbol.
 */
#include "methods/qr_code.h"

#include <QTest>

using namespace dravnel;

class TestQrCode : public QObject {
    Q_OBJECT

    // A finder pattern: a 7x7 dark ring, a light ring, and a dark 3x3 centre.
    static bool hasFinderAt(const methods::QrMatrix& m, int top, int left) {
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 7; ++c) {
                const bool ring = r == 0 || r == 6 || c == 0 || c == 6;
                const bool centre = r >= 2 && r <= 4 && c >= 2 && c <= 4;
                // All 49 modules must match, and isDark takes the row first, then the column.
                if (m.isDark(top + r, left + c) != (ring || centre))
                    return false;
            }
        }
        return true;
    }

private Q_SLOTS:
    void serverUrlEncodesWithFinderPatterns() {
        const auto m = methods::encodeQr(QStringLiteral("http://192.168.1.5:4040/dravnel-server"));
        QVERIFY(!m.isEmpty());
        // QR symbols are 17 + 4 × version modules wide, so the size leaves remainder 1 when
        // divided by 4.
        QCOMPARE(m.size % 4, 1); // 21, 25, 29, … modules
        // One entry per module: size × size in all.
        QCOMPARE(m.modules.size(), size_t(m.size * m.size));
        QVERIFY(hasFinderAt(m, 0, 0));
        QVERIFY(hasFinderAt(m, 0, m.size - 7));
        QVERIFY(hasFinderAt(m, m.size - 7, 0));
    }

    void longerTextNeedsALargerCode() {
        const auto small =
            methods::encodeQr(QStringLiteral("http://192.168.1.5:4040/dravnel-server"));
        // Worked: 400 characters cannot fit the size used for the short address.
        const auto large = methods::encodeQr(QString(400, QLatin1Char('x')));
        QVERIFY(large.size > small.size);
    }
};

QTEST_GUILESS_MAIN(TestQrCode)
#include "test_qr_code.moc"
