/*
 * Unit tests for two controllers that keep transfer state. PercentageController holds a per-file
 * progress list, shared speed and time figures, and cancel tokens by position.
 * ReceiverDataController is an item model of receiver reports keyed by receiver id. init builds
 * new instances before every test function and every data row, so nothing carries over between
 * them. The receiver test runs QAbstractItemModelTester over the model while reports arrive, so
 * any inconsistent insert, change or reset signal fails the test.
 */
#include "controllers/percentage_controller.h"
#include "controllers/receiver_data_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace dravnel;

class TestTransferState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        m_progress = std::make_unique<PercentageController>();
        m_receivers = std::make_unique<ReceiverDataController>();
    }

    void generatedListsAreFreshAndSized_data() {
        QTest::addColumn<int>("count");
        // With zero the old two rows must vanish entirely rather than survive as leftovers.
        QTest::newRow("none") << 0;
        QTest::newRow("three") << 3;
    }
    void generatedListsAreFreshAndSized() {
        QFETCH(int, count);
        auto& state = *m_progress;
        // A previous transfer left per-file state and figures behind.
        m_progress->generatePercentageList(2);
        state.files()->setPercentage(0, 55);
        state.files()->setCancelled(1, true);
        state.files()->setFileStatus(0, FileStatus::Downloaded);
        state.setMinSpeed(1.5);
        state.setMaxSpeed(9.5);
        state.setEstimatedTime(QStringLiteral("About 3 seconds left"));

        // Regenerating must rebuild every row from defaults. With count 3, row 0 (55 %,
        // Downloaded) and row 1 (cancelled) come back at 0 %, not cancelled, not received and
        // Waiting.
        m_progress->generatePercentageList(count);

        QCOMPARE(state.files()->size(), count);
        for (int i = 0; i < count; ++i) {
            const FileProgress& row = state.files()->at(i);
            QCOMPARE(row.percentage, 0.0);
            QVERIFY(!row.isCancelled);
            QVERIFY(!row.isReceived);
            QCOMPARE(row.fileStatus, FileStatus::Waiting);
        }
        // The shared figures keep the last transfer's values until replaced.
        QCOMPARE(state.minSpeed(), 1.5);
        QCOMPARE(state.maxSpeed(), 9.5);
        QCOMPARE(state.estimatedTime(), QStringLiteral("About 3 seconds left"));
    }

    void rowChangeSignalsOnlyThatRow() {
        auto& state = *m_progress;
        state.generatePercentageList(3);
        // The spy counts dataChanged emissions, each of which makes a view redraw the reported
        // rows.
        QSignalSpy spy(state.files(), &QAbstractItemModel::dataChanged);
        state.files()->setPercentage(1, 42);
        state.files()->setPercentage(1, 42); // unchanged: no redraw
        state.files()->setPercentage(7, 10); // no such file: ignored
        // Only the first call changes anything, so exactly one emission. The repeat with the same
        // value is silent, and index 7 is outside the three rows.
        QCOMPARE(spy.count(), 1);
        // The first signal argument is the top-left index, so row 1 shows only that row was
        // reported, not the whole list.
        QCOMPARE(spy.at(0).at(0).toModelIndex().row(), 1);
        // The int 42 comes back through the percentage role as the double 42.0, which is what
        // QVariant equality needs here.
        QCOMPARE(state.files()->data(state.files()->index(1), FileProgressModel::PercentageRole),
                 QVariant(42.0));
    }

    void cancelTokensAreReplacedPerPosition() {
        auto& state = *m_progress;
        // Before any token exists, a lookup gives an empty handle rather than creating one.
        QVERIFY(!state.cancelToken(2));
        const CancelTokenPtr first = state.newCancelToken(2);
        // Making a token at position 2 does not fill the positions below it.
        QVERIFY(!state.cancelToken(0)); // positions not reached hold no handle
        const CancelTokenPtr second = state.newCancelToken(2);
        // A second newCancelToken at the same position replaces the first, and lookups now give
        // the new one.
        QCOMPARE(state.cancelToken(2), second);
        QSignalSpy spy(second.get(), &CancelToken::cancelRequested);
        state.cancelToken(2)->cancel();
        QCOMPARE(spy.count(), 1);
        // Cancelling through the current token leaves the replaced one untouched, so a handle from
        // an earlier attempt is unaffected.
        QVERIFY(!first->isCancelled());
    }

    void reportsKeepFirstArrivalOrderAndReplaceInPlace() {
        // Builds a map with the keys a receiver report carries. The id is a QVariant so calls can
        // mix text and integer ids.
        const auto report = [](QVariant id, const char* host, const char* file, const char* done) {
            return QVariantMap{{QStringLiteral("receiverID"), id},
                               {QStringLiteral("hostName"), QString::fromUtf8(host)},
                               {QStringLiteral("os"), QStringLiteral("linux")},
                               {QStringLiteral("currentFileName"), QString::fromUtf8(file)},
                               {QStringLiteral("currentFileNumber"), QStringLiteral("1")},
                               {QStringLiteral("filesCount"), 3},
                               {QStringLiteral("isCompleted"), QString::fromUtf8(done)}};
        };
        auto& data = *m_receivers;
        const QAbstractItemModelTester tester(
            &data, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&data, &QAbstractItemModel::rowsInserted);
        m_receivers->processReceiversData(report(QStringLiteral("17"), "ann", "a.txt", "false"));
        m_receivers->processReceiversData(report(42, "bob", "a.txt", "false"));
        m_receivers->processReceiversData(report(QStringLiteral("9"), "cy", "a.txt", "false"));
        // The same receiver again, with id 17 as an integer instead of "17". It is expected to
        // match the existing entry, so ids are compared as text.
        m_receivers->processReceiversData(report(17, "ann", "", "true"));

        // Three inserts, not four: the last report updates the entry for "17" in place.
        QCOMPARE(inserted.count(), 3);
        const auto& entries = data.receiverData();
        QCOMPARE(entries.size(), size_t(3));
        // Entries stay in first-arrival order 17, 42, 9, not in numeric order, which would put 9
        // first.
        QCOMPARE(entries[0].first, QStringLiteral("17"));
        QCOMPARE(entries[1].first, QStringLiteral("42"));
        QCOMPARE(entries[2].first, QStringLiteral("9"));
        // The in-place update takes the newer report's fields. The text "true" becomes a true
        // isCompleted, and the empty file name replaces "a.txt".
        QVERIFY(entries[0].second.isCompleted);
        QCOMPARE(entries[0].second.currentFileName, QString());
        QCOMPARE(entries[0].second.filesCount, 3);

        // The tester also checks that the signals for clearing all rows are consistent.
        data.clear();
        QVERIFY(data.isEmpty());
    }

private:
    // Recreated in init before every test function.
    std::unique_ptr<PercentageController> m_progress;
    std::unique_ptr<ReceiverDataController> m_receivers;
};

QTEST_GUILESS_MAIN(TestTransferState)
#include "test_transfer_state.moc"
