#include "services/receive/speed_sampler.h"

#include <QTest>

using namespace dravnel;

namespace {

struct Callback {
    qint64 received;
    qint64 elapsedUs;
};

// `count` callbacks of `step` bytes each; the first comes after `firstUs`, the others every
// `everyUs`, and from callback `switchAt` on every `laterUs`.
QList<Callback> script(int count, qint64 step, qint64 firstUs, qint64 everyUs, int switchAt = 0,
                       qint64 laterUs = 0) {
    QList<Callback> result;
    qint64 received = 0;
    qint64 time = 0;
    for (int i = 1; i <= count; ++i) {
        received += step;
        time += i == 1 ? firstUs : (switchAt > 0 && i >= switchAt ? laterUs : everyUs);
        result.append({received, time});
    }
    return result;
}

} // namespace

Q_DECLARE_METATYPE(QList<Callback>)

class TestSpeedSampler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scriptedCallbacks_data() {
        QTest::addColumn<QList<Callback>>("callbacks");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("percentage");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("minSpeed");
        QTest::addColumn<double>("maxSpeed");
        QTest::addColumn<QString>("estimate");

        // Figures from the previous file, which the first shown speed must replace.
        // Speed, extremes and estimate keep the previous values until the tenth callback.
        QTest::newRow("fewer than ten pieces: nothing shown yet")
            << script(9, 100000, 2000000, 1000000) << qint64(10000000) << 9.0 << 5.0 << 0.01 << 99.0
            << "previous";
        // Samples 1..10: bytes and times are alternating sums (500000 B over 5 s at the tenth),
        // 0.8 Mbps: the file's first shown speed is its lowest and highest.
        QTest::newRow("tenth callback starts the extremes")
            << script(10, 100000, 2000000, 1000000) << qint64(10000000) << 10.0 << 0.8 << 0.8 << 0.8
            << "About 1 m and 30 s left";
        // The twentieth sample: 1000000 B over 7.5 s.
        QTest::newRow("twentieth callback raises the highest speed")
            << script(20, 100000, 2000000, 1000000, 11, 500000) << qint64(10000000) << 20.0
            << 8.0 / 7.5 << 0.8 << 8.0 / 7.5 << "About 1 m and 0 s left";
        QTest::newRow("twentieth callback lowers the lowest speed")
            << script(20, 100000, 2000000, 1000000, 11, 2000000) << qint64(10000000) << 20.0
            << 0.8 / 1.5 << 0.8 / 1.5 << 0.8 << "About 2 m and 0 s left";
        // A first piece out of a buffer (80 Mbps in 0.1 s) before a stream of 8 Mbps is no
        // speed anyone saw: the highest is the 8 shown at the tenth callback. 2.5 % rounds up.
        QTest::newRow("a quick first piece is not the highest speed")
            << script(10, 1000000, 100000, 1000000) << qint64(400000000) << 3.0 << 8.0 << 8.0 << 8.0
            << "About 6 m and 30 s left";
    }
    void scriptedCallbacks() {
        QFETCH(QList<Callback>, callbacks);
        QFETCH(qint64, total);
        QFETCH(double, percentage);
        QFETCH(double, speed);
        QFETCH(double, minSpeed);
        QFETCH(double, maxSpeed);
        QFETCH(QString, estimate);

        SpeedFigures figures{5.0, 0.01, 99.0, QStringLiteral("previous")};
        SpeedSampler sampler;
        SpeedSampler::Step last;
        for (const Callback& callback : callbacks)
            last = sampler.onProgress(callback.received, total, callback.elapsedUs, figures);
        QCOMPARE(last.percentage, percentage);
        QCOMPARE(figures.speed, speed);
        QCOMPARE(figures.minSpeed, minSpeed);
        QCOMPARE(figures.maxSpeed, maxSpeed);
        QCOMPARE(figures.estimatedTime, estimate);
        QCOMPARE(sampler.callbackCount(), callbacks.size());
    }

    void samplesAreAlternatingSums() {
        SpeedFigures figures;
        SpeedSampler sampler;
        const QList<std::pair<qint64, qint64>> expected = {
            {100, 10}, {100, 10}, {200, 20}, {200, 20}, {300, 30}};
        // Differences of neighbouring callbacks would be 100 B / 10 us every time.
        qint64 received = 0;
        qint64 time = 0;
        for (const auto& [bytes, us] : expected) {
            received += 100;
            time += 10;
            sampler.onProgress(received, 1000, time, figures);
            QCOMPARE(*sampler.sampleBytes(), bytes);
            QCOMPARE(*sampler.sampleTimeUs(), us);
        }
    }

    void unknownLengthChangesNothing() {
        SpeedFigures figures{1.0, 2.0, 3.0, QStringLiteral("previous")};
        SpeedSampler sampler;
        for (int i = 1; i <= 25; ++i) {
            const auto step = sampler.onProgress(i * 1000, -1, i * 1000, figures);
            QVERIFY(!step.percentage);
            QVERIFY(!step.speedChanged && !step.extremesChanged);
        }
        QCOMPARE(sampler.callbackCount(), 0);
        QCOMPARE(figures.speed, 1.0);
        QCOMPARE(figures.minSpeed, 2.0);
        QCOMPARE(figures.maxSpeed, 3.0);
        QCOMPARE(figures.estimatedTime, QStringLiteral("previous"));
    }

    void aSampleWithoutDurationGivesNoSpeed() {
        SpeedFigures figures{1.0, 2.0, 3.0, QString()};
        SpeedSampler sampler;
        const auto step = sampler.onProgress(500, 1000, 0, figures);
        QCOMPARE(step.percentage, 50.0);
        QVERIFY(!step.extremesChanged);
        QCOMPARE(figures.minSpeed, 2.0);
        QCOMPARE(figures.maxSpeed, 3.0);
    }

    void percentage_data() {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("percentage");
        QTest::newRow("half up") << qint64(5) << qint64(200) << 3.0;
        QTest::newRow("below half") << qint64(4) << qint64(1000) << 0.0;
        QTest::newRow("all") << qint64(7) << qint64(7) << 100.0;
        QTest::newRow("never above 100") << qint64(9) << qint64(7) << 100.0;
        QTest::newRow("huge") << qint64(1) << std::numeric_limits<qint64>::max() << 0.0;
    }
    void percentage() {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(double, percentage);
        QCOMPARE(SpeedSampler::percentageOf(received, total), percentage);
    }

    void bitsSaturate() {
        QCOMPARE(SpeedSampler::toBits(3), qint64(24));
        QCOMPARE(SpeedSampler::toBits(std::numeric_limits<qint64>::max()),
                 std::numeric_limits<qint64>::max());
    }
};

QTEST_GUILESS_MAIN(TestSpeedSampler)
#include "test_speed_sampler.moc"
