// Renders each given Lottie file with Qt Lottie (the QML LottieAnimation item) at several
// frames, on a light and a dark background, into one contact sheet per file, and plays it in
// a loop. Reports files that do not load, draw nothing, do not move or do not play, and exits
// non-zero if any does.
//
//   lottie-grab OUT_DIR FILE.json...
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QThread>

namespace {

constexpr int kSize = 200;
constexpr int kColumns = 6;
const QColor kLight(0xFF, 0xFF, 0xFF);
const QColor kDark(0x1B, 0x20, 0x23);

void waitFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Pixels that differ from the plain background: zero means the frame is blank.
int inkPixels(const QImage& image, const QColor& background) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                    qAbs(c.blue() - background.blue()) >
                24)
                ++count;
        }
    }
    return count;
}

int changedPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
    return count;
}

struct Frames {
    QList<QImage> images;
    QList<int> numbers;
    bool loaded = false;
    bool playing = false;
};

QQuickItem* createAnimation(QQmlEngine& engine, QQuickWindow& window, const QString& file,
                            bool playing) {
    // Scaling the painter (contentsScale) is how a view shows an animation at another size
    // without blurring it: Qt Lottie 6.4 paints in the file's own coordinates.
    double scale = 1.0;
    QFile json(file);
    if (json.open(QIODevice::ReadOnly)) {
        const double width =
            QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("w")).toDouble();
        if (width > 0)
            scale = kSize / width;
    }
    QQmlComponent component(&engine);
    // The player starts the way the views must start a looping animation on Qt Lottie 6.4:
    // autoPlay (or start() right after loading) races with the render thread, which may
    // already hold the first frames when the queued "go to frame 0" arrives; it then keeps
    // re-rendering frames the item has passed and the animation freezes, most often when
    // several animations load together. Jumping a few frames ahead once the render thread
    // has settled drops those frames and plays reliably.
    static const QString player = QStringLiteral(
        "LottieAnimation { id: anim; autoPlay: false; loops: Animation.Infinite;"
        " contentsScale: %1; source: \"%2\";"
        " onStatusChanged: if (status === LottieAnimation.Ready) kick.start();"
        " Timer { id: kick; interval: 150; onTriggered: anim.gotoAndPlay(anim.startFrame + 5) } }");
    static const QString still =
        QStringLiteral("LottieAnimation { autoPlay: false; contentsScale: %1; source: \"%2\" }");
    component.setData((QStringLiteral("import QtQuick\nimport Qt.labs.lottieqt 1.0\n") +
                       (playing ? player : still)
                           .arg(scale)
                           .arg(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString()))
                          .toUtf8(),
                      QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item) {
        QTextStream(stderr) << component.errorString();
        return nullptr;
    }
    item->setParentItem(window.contentItem());
    for (int i = 0; i < 200 && item->property("status").toInt() == 1; ++i) // Loading
        waitFor(10);
    if (item->property("status").toInt() != 2) { // Ready
        delete item;
        return nullptr;
    }
    return item;
}

Frames render(QQmlEngine& engine, const QString& file, const QColor& background) {
    Frames result;
    QQuickWindow window;
    window.setColor(background);
    window.resize(kSize, kSize);
    window.show();

    // Played as the views play it (an endless loop): two moments half a second apart differ.
    QQuickItem* player = createAnimation(engine, window, file, true);
    if (!player)
        return result;
    result.loaded = true;
    waitFor(500);
    const QImage early = window.grabWindow();
    waitFor(500);
    const int played = changedPixels(early, window.grabWindow());
    if (qEnvironmentVariableIsSet("LOTTIE_GRAB_DEBUG"))
        QTextStream(stderr) << file << " played " << played << "\n";
    result.playing = played > 50;
    delete player;

    QQuickItem* item = createAnimation(engine, window, file, false);
    if (!item) {
        result.loaded = false;
        return result;
    }
    const int first = item->property("startFrame").toInt();
    const int last = item->property("endFrame").toInt();
    for (int column = 0; column < kColumns; ++column) {
        const int frame = first + (last - first) * column / kColumns;
        QMetaObject::invokeMethod(item, "gotoAndStop", Q_ARG(int, frame));
        waitFor(250);
        result.images.append(window.grabWindow());
        result.numbers.append(frame);
    }
    delete item;
    return result;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: lottie-grab OUT_DIR FILE.json...\n";
        return 2;
    }
    QDir().mkpath(args.at(1));
    QQmlEngine engine;
    int failures = 0;
    for (const QString& file : args.mid(2)) {
        const QString name = QFileInfo(file).completeBaseName();
        const Frames light = render(engine, file, kLight);
        const Frames dark = render(engine, file, kDark);
        if (!light.loaded || !dark.loaded) {
            QTextStream(stdout) << name << ": FAILED to load\n";
            ++failures;
            continue;
        }
        QImage sheet(kSize * kColumns, kSize * 2, QImage::Format_ARGB32);
        sheet.fill(Qt::gray);
        QPainter painter(&sheet);
        int blank = 0;
        int moving = 0;
        for (int column = 0; column < kColumns; ++column) {
            painter.drawImage(column * kSize, 0, light.images.at(column));
            painter.drawImage(column * kSize, kSize, dark.images.at(column));
            if (inkPixels(light.images.at(column), kLight) == 0)
                ++blank;
            if (column > 0 &&
                changedPixels(light.images.at(column), light.images.at(column - 1)) > 50)
                ++moving;
        }
        painter.setPen(Qt::red);
        for (int column = 0; column < kColumns; ++column)
            painter.drawText(column * kSize + 4, 14, QString::number(light.numbers.at(column)));
        painter.end();
        const QString out = QDir(args.at(1)).filePath(name + QStringLiteral(".png"));
        sheet.save(out);
        const bool ok = blank == 0 && moving >= kColumns / 2 && light.playing && dark.playing;
        if (!ok)
            ++failures;
        QTextStream(stdout) << name << ": " << (ok ? "ok" : "FAILED") << " (blank frames " << blank
                            << ", moving steps " << moving << "/" << kColumns - 1 << ", plays "
                            << (light.playing && dark.playing ? "yes" : "no") << ") " << out
                            << "\n";
    }
    return failures == 0 ? 0 : 1;
}
