// Measures what a long received history costs the store: opening the box and recording one
// more file. Each figure is taken for a history of 100 and of 10,000 entries, and the ratio
// between the two is printed beside it. Prints figures only; judges nothing.
#include "methods/history.h"
#include "store/box.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace dravnel;

namespace {

// An odd count gives median a true middle value: with 7 runs, the result is the 4th fastest.
constexpr int kRuns = 7;
const QString kName = QStringLiteral("appData");
const QString kKey = QStringLiteral("fileInfo");

// The vector is taken by value and sorted. Every caller passes exactly kRuns values, so it is
// never empty. For an even count this would pick the upper of the two middle values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// nsecsElapsed keeps sub-millisecond precision: 2,500,000 ns gives 2.5 ms.
double milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Ends the bench when a step it relies on fails.
void check(const Result<>& done) {
    if (!done) {
        std::fprintf(stderr, "the store failed: %s\n", qPrintable(done.error()));
        std::exit(1);
    }
}

// Failure ends the process instead of returning null, so every caller dereferences the result
// without checking it.
std::unique_ptr<store::Box> openBox(const QString& folder) {
    auto opened = store::Box::open(folder, kName);
    if (!opened) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(opened.error()));
        std::exit(1);
    }
    return std::move(*opened);
}

// Names are padded to five digits (i = 42 gives "received_file_00042.pdf") and each date is one
// second earlier than the last, so no two entries are alike.
store::Value history(int entries) {
    store::ValueList list;
    list.reserve(std::size_t(entries));
    const QDateTime start = QDateTime::currentDateTime();
    for (int i = 0; i < entries; ++i) {
        const QString name = QStringLiteral("received_file_%1.pdf").arg(i, 5, 10, QLatin1Char('0'));
        list.push_back(
            store::Value::map({{QStringLiteral("fileName"), name},
                               {QStringLiteral("date"), start.addSecs(-i)},
                               {QStringLiteral("filePath"),
                                QStringLiteral("/home/user/Downloads/Dravnel/") + name}}));
    }
    return store::Value::list(std::move(list));
}

// A store as start-up leaves it, with a received history of `entries`, written `copies` times
// (copies - 1 of them obsolete, as between two compactions).
void fill(const QString& folder, int entries, int copies) {
    // This box closes when fill returns, so each measurement reopens the folder from its file.
    auto box = openBox(folder);
    check(box->put(QStringLiteral("avatarPath"), "assets/avatars/1.png"));
    check(box->put(QStringLiteral("username"), "bench user"));
    check(box->put(QStringLiteral("queryPackages"), false));
    const store::Value list = history(entries);
    for (int i = 0; i < copies; ++i)
        check(box->put(kKey, list));
}

// Times are in milliseconds and sizes in bytes. main converts the sizes to KiB when printing.
struct Figures {
    double openCompacted = 0;
    double openBeforeCompaction = 0;
    double recordTime = 0;
    double recordBytes = 0;
    double compactingRecordTime = 0;
    double fileSize = 0;
};

double medianOpen(const QString& folder) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run)
        times.push_back(milliseconds([&] { openBox(folder); }));
    return median(times);
}

Figures measure(int entries) {
    Figures figures;

    // Each QTemporaryDir deletes its folder when measure returns.
    QTemporaryDir compacted;
    fill(compacted.path(), entries, 1);
    figures.openCompacted = medianOpen(compacted.path());
    {
        auto box = openBox(compacted.path());
        const QString file = box->storeFilePath();
        // The size is read before any record is made, so it is the file as fill left it.
        figures.fileSize = double(QFileInfo(file).size());
        std::vector<double> times;
        std::vector<double> bytes;
        for (int run = 0; run < kRuns; ++run) {
            // A record is measured as how much the file grows during one call.
            const qint64 before = QFileInfo(file).size();
            times.push_back(milliseconds([&] { methods::storeHistory(*box, "/tmp/new.pdf"); }));
            bytes.push_back(double(QFileInfo(file).size() - before));
        }
        figures.recordTime = median(times);
        figures.recordBytes = median(bytes);
    }

    // Sixty obsolete copies: the most a file holds, and the next write rewrites it.
    QTemporaryDir crowded;
    // One put that stays current plus 60 more gives 61 writes in all.
    fill(crowded.path(), entries, 61);
    figures.openBeforeCompaction = medianOpen(crowded.path());
    {
        auto box = openBox(crowded.path());
        // This is timed once only: after a compaction the file holds no obsolete copies, so a
        // second call would not compact again.
        figures.compactingRecordTime =
            milliseconds([&] { methods::storeHistory(*box, "/tmp/new.pdf"); });
    }
    return figures;
}

void row(const char* label, double small, double large, const char* unit) {
    // When small is 0 the ratio prints as 0.0 instead of dividing by zero. For example, 2.0 ms and
    // 30.0 ms print as 15.0x.
    std::printf("%-46s %12.3f %14.3f %9.1fx  %s\n", label, small, large,
                small > 0 ? large / small : 0.0, unit);
}

} // namespace

int main() {
    // Each size gets its own fresh temporary folders.
    const Figures small = measure(100);
    const Figures large = measure(10'000);
    std::printf("%-46s %12s %14s %10s\n", "received history of", "100", "10,000", "ratio");
    row("store file size", small.fileSize / 1024, large.fileSize / 1024, "KiB");
    row("open, compacted file (median of 7)", small.openCompacted, large.openCompacted, "ms");
    row("open, 60 obsolete copies (median of 7)", small.openBeforeCompaction,
        large.openBeforeCompaction, "ms");
    row("storeHistory, one more entry (median of 7)", small.recordTime, large.recordTime, "ms");
    row("storeHistory, bytes written", small.recordBytes / 1024, large.recordBytes / 1024, "KiB");
    row("storeHistory that compacts (one run)", small.compactingRecordTime,
        large.compactingRecordTime, "ms");
    return 0;
}
