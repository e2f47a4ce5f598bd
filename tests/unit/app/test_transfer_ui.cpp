// The C++ side of the transfer screens: how the QR code is drawn, which avatar pictures a
// stranger may send, and how the Progress page's rows follow the shared per-file state.
#include "controllers/percentage_controller.h"
#include "methods/qr_code.h"
#include "services/receive/browser_upload_service.h"
#include "services/service_hooks.h"
#include "ui/browser_uploads_model.h"
#include "ui/progress_rows_model.h"
#include "ui/qr_code_item.h"
#include "ui/sender_avatars.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace dravnel;

namespace {

// Encodes a solid, opaque image of the given size in memory, so the avatar rows can feed real
// encoded files of each format to SenderAvatars. If the format cannot be written, save fails and
// the bytes stay empty.
QByteArray pictureOf(const QSize& size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray pngOf(const QSize& size) {
    return pictureOf(size, "PNG");
}

} // namespace

class TestTransferUi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The largest whole module size at which the code and its four-module quiet zone fit; the
    // light square is exactly that, centred.
    void qrPlacementUsesWholePixels_data() {
        // available is the box side in pixels and modules the code's side. The expected values fit
        // modulePixels = available / (modules + 8), floored to at least 1, with side =
        // modulePixels × (modules + 8) and offset = (available − side) / 2 floored. For example,
        // 200 / 37 = 5, side 185, offset 7.
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("modules");
        QTest::addColumn<int>("modulePixels");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("offset");
        // An address URL is 29 modules; with the quiet zone of 4 on each side, 37 to fit.
        QTest::newRow("wide page's 200 box") << 200 << 29 << 5 << 185 << 7;
        QTest::newRow("narrow page's 160 box") << 160 << 29 << 4 << 148 << 6;
        // 184 / 37 is 4.97, so the module size drops to 4 and the 148 square is centred with (184
        // − 148) / 2 = 18 on each side.
        QTest::newRow("180: one pixel short of 5") << 184 << 29 << 4 << 148 << 18;
        QTest::newRow("185: exactly 5") << 185 << 29 << 5 << 185 << 0;
        QTest::newRow("exactly one pixel each") << 37 << 29 << 1 << 37 << 0;
        // The module size never goes below 1 and the offset never goes negative: the 37-pixel
        // square overflows the 20 box at offset 0 rather than at −8.
        QTest::newRow("too small still draws") << 20 << 29 << 1 << 37 << 0;
        // 300 and 400 are the 200 box at 1.5 and 2 device pixels. The module size is floored from
        // the full count (300 / 37 = 8, 400 / 37 = 10), not scaled from 5.
        QTest::newRow("200 box at 1.5 device pixels") << 300 << 29 << 8 << 296 << 2;
        QTest::newRow("200 box at 2 device pixels") << 400 << 29 << 10 << 370 << 15;
        // 33 modules plus the quiet zone make 41, and 200 / 41 floors to 4, giving a 164 square
        // offset by 18.
        QTest::newRow("longer address, 33 modules") << 200 << 33 << 4 << 164 << 18;
    }

    void qrPlacementUsesWholePixels() {
        QFETCH(int, available);
        QFETCH(int, modules);
        QFETCH(int, modulePixels);
        QFETCH(int, side);
        QFETCH(int, offset);
        // place is static and depends only on its two arguments, so it can be checked without an
        // item.
        const auto placement = QrCodeItem::place(available, modules);
        QCOMPARE(placement.modulePixels, modulePixels);
        QCOMPARE(placement.side, side);
        QCOMPARE(placement.offset, offset);
    }

    // Every module is a uniform block of whole pixels, dark on light, inside a light quiet zone
    // of four modules; beyond that square the item paints nothing.
    void qrCodeIsDrawnCrispWithItsQuietZone_data() {
        QTest::addColumn<int>("box");
        QTest::newRow("wide page") << 200;
        QTest::newRow("narrow page") << 160;
    }

    // The image starts red, so any red left inside the square, or anything but red outside it,
    // shows exactly where the item painted wrongly.
    void qrCodeIsDrawnCrispWithItsQuietZone() {
        QFETCH(int, box);
        const QString url = QStringLiteral("http://192.168.1.20:4040/dravnel-server");
        // The test encodes the same URL independently to know which modules must be dark. The
        // emptiness check keeps the pixel loop from running against an empty matrix.
        const methods::QrMatrix matrix = methods::encodeQr(url);
        QVERIFY(!matrix.isEmpty());

        QrCodeItem item;
        item.setSize(QSizeF(box, box));
        item.setText(url);
        // An equal module count shows that the item encoded the same text into a matrix of the
        // same size.
        QCOMPARE(item.moduleCount(), matrix.size);
        QImage image(box, box, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter painter(&image);
        item.paint(&painter);
        // Painting is ended before any pixel is read back.
        painter.end();

        const auto placement = QrCodeItem::place(box, matrix.size);
        QCOMPARE(item.modulePixels(), placement.modulePixels);
        QCOMPARE(item.squareSide(), qreal(placement.side));
        const int size = placement.modulePixels;
        const int square = placement.offset;
        // origin is the first pixel of module (0, 0): the square's offset plus four modules of
        // quiet zone. For the 200 box that is 7 + 4 × 5 = 27.
        const int origin = square + QrCodeItem::kQuietZone * size;
        for (int y = 0; y < box; ++y) {
            for (int x = 0; x < box; ++x) {
                // Integer division truncates toward zero, so pixels just before origin also give
                // row or column 0. That is why inCode tests y >= origin and x >= origin
                // separately.
                const int row = (y - origin) / size;
                const int column = (x - origin) / size;
                const bool inSquare = x >= square && y >= square && x < square + placement.side &&
                                      y < square + placement.side;
                const bool inCode =
                    y >= origin && x >= origin && row < matrix.size && column < matrix.size;
                // Exact colours are required: pure black for dark modules, pure white for light
                // modules and the quiet zone, and untouched red outside. Any blended edge pixel
                // fails.
                const QRgb want = !inSquare                              ? qRgb(255, 0, 0)
                                  : inCode && matrix.isDark(row, column) ? qRgb(0, 0, 0)
                                                                         : qRgb(255, 255, 255);
                // The first wrong pixel ends the test, with its coordinates in the message.
                if (image.pixel(x, y) != want)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is wrong").arg(x).arg(y)));
            }
        }
    }

    // An invalid shown size means add must refuse the bytes; a valid one is the size the image
    // provider must return.
    void avatarsFromSendersAreCheckedAndScaled_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("shown"); // invalid: refused
        QTest::newRow("small picture as it is") << pngOf({64, 48}) << QSize(64, 48);
        // The large picture shrinks keeping its 2:1 ratio, here to 160 by 80. The small one is
        // returned at its own size.
        QTest::newRow("large picture scaled down") << pngOf({1024, 512}) << QSize(160, 80);
        // This extreme shape is refused outright rather than scaled.
        QTest::newRow("absurdly wide picture") << pngOf({5000, 10}) << QSize();
        // PNG and JPEG are accepted, while SVG and BMP are refused even when well formed.
        QTest::newRow("jpeg picture") << pictureOf({64, 48}, "JPEG") << QSize(64, 48);
        QTest::newRow("svg picture refused")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                          "<rect width=\"64\" height=\"64\"/></svg>")
            << QSize();
        QTest::newRow("bmp picture refused") << pictureOf({64, 48}, "BMP") << QSize();
        QTest::newRow("not a picture") << QByteArray("[137, 80, 78]") << QSize();
        // Only the first 40 bytes of a valid PNG, so the header is present but the picture is cut
        // off.
        QTest::newRow("cut off picture") << pngOf({64, 64}).left(40) << QSize();
        QTest::newRow("nothing") << QByteArray() << QSize();
    }

    void avatarsFromSendersAreCheckedAndScaled() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, shown);
        SenderAvatars avatars;
        const QUrl url = avatars.add(bytes);
        // add returns an empty URL exactly when it refuses the bytes.
        QCOMPARE(url.isEmpty(), !shown.isValid());
        if (!shown.isValid())
            return;
        SenderAvatarProvider provider(avatars);
        QSize size;
        // The provider is asked by the URL's path without its leading slash, with no requested
        // size, so the natural stored size comes back.
        QCOMPARE(provider.requestImage(url.path().mid(1), &size, {}).size(), shown);
        // After remove the same id yields a null image, so the provider reads the avatars' current
        // contents rather than a snapshot.
        avatars.remove(url);
        QVERIFY(provider.requestImage(url.path().mid(1), &size, {}).isNull());
    }

    void progressRowsFollowTheSharedStateRowByRow() {
        FileProgressModel files;
        // The tester checks both models for consistent signals and indexes on every change and
        // reports any breach as a test failure.
        const QAbstractItemModelTester filesTester(
            &files, QAbstractItemModelTester::FailureReportingMode::QtTest);
        files.reset(3);
        ProgressRowsModel rows(files);
        const QAbstractItemModelTester rowsTester(
            &rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setNames({QStringLiteral("a.pdf"), QStringLiteral("b.png"), QStringLiteral("c")});
        // The row count follows the names set on the rows model.
        QCOMPARE(rows.rowCount(), 3);
        const auto role = [&rows](int row, ProgressRowsModel::Role r) {
            return rows.data(rows.index(row), r);
        };
        // The icon comes from the name's extension: "a.pdf" maps to the PDF icon.
        QCOMPARE(role(0, ProgressRowsModel::IconSourceRole).toString(),
                 QStringLiteral("assets/icons/pdffile.svg"));
        // A file with no status yet shows "Waiting".
        QCOMPARE(role(2, ProgressRowsModel::StatusTextRole).toString(), QStringLiteral("Waiting"));

        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        files.setFileStatus(1, FileStatus::Downloading);
        files.setPercentage(1, 42);
        // Two changes to file 1 give two dataChanged signals, each limited to row 1 alone.
        QCOMPARE(changed.count(), 2);
        for (const auto& arguments : changed) {
            QCOMPARE(arguments.at(0).toModelIndex().row(), 1);
            QCOMPARE(arguments.at(1).toModelIndex().row(), 1);
            // Only what follows the state is read again, not the name and its icon.
            const auto roles = arguments.at(2).value<QList<int>>();
            QVERIFY(roles.contains(ProgressRowsModel::StatusTextRole));
            QVERIFY(!roles.contains(ProgressRowsModel::IconSourceRole));
        }
        // A downloading file shows its percentage with one decimal: 42 becomes "42.0".
        QCOMPARE(role(1, ProgressRowsModel::StatusTextRole).toString(), QStringLiteral("42.0"));

        // Fresh per-file state for the next transfer redraws every row.
        changed.clear();
        // A reset with the same count produces one dataChanged for the whole view rather than one
        // per row, and every status returns to "Waiting".
        files.reset(3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(role(1, ProgressRowsModel::StatusTextRole).toString(), QStringLiteral("Waiting"));
    }

    // A shared folder's files show their paths in it; the names (which a restart asks for)
    // stay; a path list that does not match the names is not shown.
    void folderPathsAreShownBesideTheNames() {
        // Two files of state and two names, so any path list must hold exactly two entries to be
        // used.
        FileProgressModel files;
        files.reset(2);
        ProgressRowsModel rows(files);
        rows.setNames({QStringLiteral("IMG_1.dng"), QStringLiteral("notes.txt")});
        const auto shown = [&rows](int row) {
            return rows.data(rows.index(row), ProgressRowsModel::ShownNameRole).toString();
        };
        // One path for two names does not match, so row 0 keeps its bare name.
        rows.setFolderPaths({QStringLiteral("raw/IMG_1.dng")});
        QCOMPARE(shown(0), QStringLiteral("IMG_1.dng"));
        rows.setFolderPaths({QStringLiteral("raw/IMG_1.dng"), QStringLiteral("notes.txt")});
        QCOMPARE(shown(0), QStringLiteral("raw/IMG_1.dng"));
        QCOMPARE(shown(1), QStringLiteral("notes.txt"));
        // name() still returns the bare name after paths are shown.
        QCOMPARE(rows.name(0), QStringLiteral("IMG_1.dng"));
        // The next transfer's names come without paths.
        rows.setNames({QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(shown(0), QStringLiteral("a"));
    }

    void namesBeyondTheSharedStateShowAsWaiting() {
        FileProgressModel files;
        // Only one file has state while two names follow, so row 1 lies beyond the shared state.
        files.reset(1);
        ProgressRowsModel rows(files);
        const QAbstractItemModelTester tester(
            &rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setNames({QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(rows.data(rows.index(1), ProgressRowsModel::StatusTextRole).toString(),
                 QStringLiteral("Waiting"));
        // HasStateRole is true only for rows the file model covers.
        QCOMPARE(rows.data(rows.index(0), ProgressRowsModel::HasStateRole).toBool(), true);
        QCOMPARE(rows.data(rows.index(1), ProgressRowsModel::HasStateRole).toBool(), false);
        // A status change on the shared model shows at once in the row's text.
        files.setFileStatus(0, FileStatus::Cancelled);
        QCOMPARE(rows.data(rows.index(0), ProgressRowsModel::StatusTextRole).toString(),
                 QStringLiteral("Cancelled"));
    }

    // Browser uploads: a row each, its progress redrawn once per percent, its end as it came.
    void browserUploadRowsFollowTheService() {
        // The test emits the service's signals itself, so the model is driven with no real upload.
        const ServiceHooks hooks;
        BrowserUploadService service(hooks);
        BrowserUploadsModel rows(service);
        const QAbstractItemModelTester tester(
            &rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto value = [&](int row, int role) { return rows.data(rows.index(row), role); };
        // Each start adds a row in order. The last argument is the expected size, and row 2
        // expects 0 bytes.
        Q_EMIT service.uploadStarted(1, QStringLiteral("Zoë"), QStringLiteral("a.jpg"), 1000);
        Q_EMIT service.uploadStarted(2, QStringLiteral("Zoë"), QStringLiteral("b.jpg"), 0);
        QCOMPARE(rows.rowCount(), 2);
        // A newly started upload is in the "sending" state.
        QCOMPARE(value(0, BrowserUploadsModel::StateRole).toString(), QStringLiteral("sending"));
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        // 500 of 1000 is 50% and 501 of 1000 is still 50%, so only the first update signals. The
        // stored value still moves to 0.501.
        Q_EMIT service.uploadProgress(1, 500, 1000);
        Q_EMIT service.uploadProgress(1, 501, 1000);
        QCOMPARE(changed.count(), 1);
        // Progress is a fraction from 0 to 1, not a percentage.
        QCOMPARE(value(0, BrowserUploadsModel::ProgressRole).toDouble(), 0.501);
        // A failure keeps its message as the detail. A success shows "done" at full progress even
        // though row 2 never reported any progress.
        Q_EMIT service.uploadFinished(1, false, QStringLiteral("The connection ended"));
        Q_EMIT service.uploadFinished(2, true, QStringLiteral("/save/b.jpg"));
        QCOMPARE(value(0, BrowserUploadsModel::StateRole).toString(), QStringLiteral("failed"));
        QCOMPARE(value(0, BrowserUploadsModel::DetailRole).toString(),
                 QStringLiteral("The connection ended"));
        QCOMPARE(value(1, BrowserUploadsModel::StateRole).toString(), QStringLiteral("done"));
        QCOMPARE(value(1, BrowserUploadsModel::ProgressRole).toDouble(), 1.0);
        // Only whole files count as received (the dialog then says where they went).
        QCOMPARE(rows.receivedCount(), 1);
    }
};

QTEST_MAIN(TestTransferUi)
#include "test_transfer_ui.moc"
