/*
 * Table-driven Qt tests pin the exact English text of three receiver progress helpers: the
 * time-left estimate, the plain duration formatter and the per-file status label. Each *_data slot
 * fills rows that the slot of the same name fetches with QFETCH, so column names and types must
 * agree between the two.
 */
#include "methods/progress_texts.h"

#include <QTest>
#include <limits>

using namespace dravnel;

class TestProgressTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void estimatedTime_data() {
        QTest::addColumn<qint64>("receivedBits");
        QTest::addColumn<qint64>("totalBits");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("text");
        // 1 Mbit left at 1 Mbps takes a second, so the bits left pick the seconds.
        const qint64 mega = 1000000;
        QTest::newRow("42 s") << qint64(0) << 42 * mega << 1.0 << "About 42 seconds left";
        QTest::newRow("59 s") << 1 * mega << 60 * mega << 1.0 << "About 59 seconds left";
        // At 60 s the wording leaves the seconds form for "m and s", and from 3600 s it uses "h m
        // s" with no "and"; 125 s is 250 Mbit at 2 Mbps.
        QTest::newRow("60 s") << qint64(0) << 60 * mega << 1.0 << "About 1 m and 0 s left";
        QTest::newRow("125 s") << qint64(0) << 250 * mega << 2.0 << "About 2 m and 5 s left";
        QTest::newRow("3600 s") << qint64(0) << 3600 * mega << 1.0 << "About 1 h 0 m 0 s left";
        QTest::newRow("3725 s") << qint64(0) << 3725 * mega << 1.0 << "About 1 h 2 m 5 s left";
        QTest::newRow("1 s, singular") << qint64(0) << 1 * mega << 1.0 << "About 1 second left";
        // 19 Mbit at 10 Mbps is 1.9 s; the fraction is dropped rather than rounded, and the single
        // second takes the singular word.
        QTest::newRow("1.9 s truncated to 1")
            << qint64(0) << 19 * mega << 10.0 << "About 1 second left";
        QTest::newRow("2 s") << qint64(0) << 2 * mega << 1.0 << "About 2 seconds left";
        QTest::newRow("1 m and 1 s keeps its form")
            << qint64(0) << 61 * mega << 1.0 << "About 1 m and 1 s left";
        QTest::newRow("fractions truncated")
            << qint64(0) << 10 * mega << 3.0 << "About 3 seconds left";
        QTest::newRow("nothing left") << 5 * mega << 5 * mega << 8.0 << "About 0 seconds left";
        // A zero or NaN speed cannot yield a duration, so the text switches to a placeholder
        // instead.
        QTest::newRow("speed 0") << qint64(0) << 8 * mega << 0.0 << "Calculating time left";
        QTest::newRow("no speed figure")
            << qint64(0) << 8 * mega << std::numeric_limits<double>::quiet_NaN()
            << "Calculating time left";
        // Receiving more than announced makes the bits left negative; the estimate is floored at
        // 0.
        QTest::newRow("more received than announced")
            << 9 * mega << 8 * mega << 1.0 << "About 0 seconds left";
        // The expected text is exactly 10^15 seconds (277777777777 × 3600 + 46 × 60 + 40), so this
        // enormous quotient comes out as that ceiling.
        QTest::newRow("crawling huge file") << qint64(0) << std::numeric_limits<qint64>::max()
                                            << 1e-300 << "About 277777777777 h 46 m 40 s left";
    }
    void estimatedTime() {
        QFETCH(qint64, receivedBits);
        QFETCH(qint64, totalBits);
        QFETCH(double, speed);
        QFETCH(QString, text);
        QCOMPARE(methods::getEstimatedTime(receivedBits, totalBits, speed), text);
    }

    // formatTime words a second count differently from the estimate: "min, s" below an hour, "hr
    // mins s" from 3600 on.
    void formatTime_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 seconds";
        QTest::newRow("42") << qint64(42) << "42 seconds";
        QTest::newRow("59") << qint64(59) << "59 seconds";
        QTest::newRow("60") << qint64(60) << "1 min, 0 s";
        QTest::newRow("125") << qint64(125) << "2 min, 5 s";
        QTest::newRow("3599") << qint64(3599) << "59 min, 59 s";
        QTest::newRow("3600") << qint64(3600) << "1 hr 0 mins 0 s";
        QTest::newRow("3725") << qint64(3725) << "1 hr 2 mins 5 s";
        // 90000 s stays as 25 hours; hours are not rolled over into days.
        QTest::newRow("no days") << qint64(90000) << "25 hr 0 mins 0 s";
    }
    void formatTime() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(methods::formatTime(seconds), text);
    }

    // Only Downloading shows the percentage, as text with one decimal; the other statuses give a
    // fixed word and ignore the percentage passed, as the Cancelled row at 17 shows.
    void statusText_data() {
        QTest::addColumn<FileStatus>("status");
        QTest::addColumn<double>("percentage");
        QTest::addColumn<QString>("text");
        QTest::newRow("waiting") << FileStatus::Waiting << 0.0 << "Waiting";
        QTest::newRow("downloading") << FileStatus::Downloading << 42.0 << "42.0";
        QTest::newRow("downloading, start") << FileStatus::Downloading << 0.0 << "0.0";
        QTest::newRow("downloading, end") << FileStatus::Downloading << 100.0 << "100.0";
        QTest::newRow("cancelled") << FileStatus::Cancelled << 17.0 << "Cancelled";
        QTest::newRow("downloaded") << FileStatus::Downloaded << 100.0 << "Completed";
    }
    void statusText() {
        QFETCH(FileStatus, status);
        QFETCH(double, percentage);
        QFETCH(QString, text);
        QCOMPARE(methods::getStatusWidget(status, percentage), text);
    }
};

QTEST_GUILESS_MAIN(TestProgressTexts)
#include "test_progress_texts.moc"
