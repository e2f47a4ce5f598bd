// The shipped assets, read back from the resource libraries the program links: every asset
// a view or the core names is there and loads, every animation keeps to the dialect Qt Lottie
// 6.4 can play, and the licence list and the icon-font code points are complete.
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QSet>
#include <QtTest>

#ifdef DRAVNEL_HAVE_QT_SVG
#include <QSvgRenderer>
#endif

namespace {

// A missing resource and an empty one both come back as empty bytes, so callers cannot tell them
// apart.
QByteArray readResource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An animated value's "k" is a non-empty array of objects that each carry "t". A static value such
// as a plain number array fails this and is walked normally.
bool isKeyframeList(const QJsonValue& value) {
    if (!value.isArray() || value.toArray().isEmpty())
        return false;
    for (const QJsonValue& item : value.toArray())
        if (!item.isObject() || !item.toObject().contains(QStringLiteral("t")))
            return false;
    return true;
}

// Qt Lottie 6.4 reads only the old keyframe style: each keyframe but the last carries its
// start value "s" and its end value "e"; the last is just {"t": N}. Frames are whole numbers
// (it truncates others) and must rise.
void checkKeyframes(const QJsonArray& keyframes, const QString& where, QStringList& faults) {
    // Starting at −1 lets a first frame of 0 pass. A "t" that is not a number reads as −1 and
    // fails, since it is not above the previous frame.
    double previous = -1;
    for (qsizetype i = 0; i < keyframes.size(); ++i) {
        const QJsonObject keyframe = keyframes.at(i).toObject();
        const QString at = QStringLiteral("%1 keyframe %2").arg(where).arg(i);
        const double t = keyframe.value(QStringLiteral("t")).toDouble(-1);
        // 0.5 fails the whole-number test, and a frame equal to the one before fails the rising
        // test.
        if (t != qFloor(t) || t <= previous)
            faults << at + QStringLiteral(": frame must be a whole number above the previous");
        previous = t;
        if (i + 1 == keyframes.size()) {
            // keys() must be exactly the single key "t", so a last keyframe that also has "s" is
            // reported.
            if (keyframe.keys() != QStringList{QStringLiteral("t")})
                faults << at + QStringLiteral(": the last keyframe must hold only \"t\"");
        } else if (!keyframe.contains(QStringLiteral("s")) ||
                   !keyframe.contains(QStringLiteral("e"))) {
            faults << at + QStringLiteral(": needs both \"s\" and \"e\"");
        }
    }
    // A lone keyframe is reported here too, besides any fault on its own keys.
    if (keyframes.size() < 2)
        faults << where + QStringLiteral(": an animated value needs at least two keyframes");
}

// Descends through every array and object, building a path such as "layers[0].ks.o[1]" for
// messages. A valid animated value is checked and not entered, so the keyframes' own "s" and "e"
// values are never walked.
void walk(const QJsonValue& value, const QString& where, QStringList& faults) {
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            walk(array.at(i), QStringLiteral("%1[%2]").arg(where).arg(i), faults);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    // An object with "a": 1 whose "k" is not a keyframe list falls through and is walked as an
    // ordinary object.
    if (object.value(QStringLiteral("a")).toInt() == 1 &&
        isKeyframeList(object.value(QStringLiteral("k")))) {
        checkKeyframes(object.value(QStringLiteral("k")).toArray(), where, faults);
        return;
    }
    // An expression is recognised as an object holding both "x" and "k", whether or not the value
    // is animated.
    if (object.contains(QStringLiteral("x")) && object.contains(QStringLiteral("k")))
        faults << where + QStringLiteral(": expressions are not supported");
    // The allowed shape types are built once and shared by every call.
    static const QSet<QString> shapeTypes = {
        QStringLiteral("gr"), QStringLiteral("rc"), QStringLiteral("el"), QStringLiteral("sh"),
        QStringLiteral("fl"), QStringLiteral("st"), QStringLiteral("gf"), QStringLiteral("tm"),
        QStringLiteral("tr"), QStringLiteral("rp")};
    // Only string "ty" values are checked. A layer's numeric "ty" is tested in animationFaults
    // instead.
    if (object.value(QStringLiteral("ty")).isString() &&
        !shapeTypes.contains(object.value(QStringLiteral("ty")).toString()))
        faults << where + QStringLiteral(": shape type \"%1\" is not drawn by Qt Lottie 6.4")
                              .arg(object.value(QStringLiteral("ty")).toString());
    // Recursion into every member reaches shapes nested inside groups at any depth.
    for (auto it = object.begin(); it != object.end(); ++it)
        walk(it.value(), where + QLatin1Char('.') + it.key(), faults);
}

// Everything wrong with one animation, empty when Qt Lottie 6.4 can loop it as drawn.
QStringList animationFaults(const QJsonObject& root) {
    QStringList faults;
    // Only 30 and 60 frames per second are accepted. A missing rate reads as 0.
    const double rate = root.value(QStringLiteral("fr")).toDouble();
    if (rate != 30 && rate != 60)
        faults << QStringLiteral("frame rate must be 30 or 60");
    // Loop length in seconds: with fr 60, ip 0 and op 120 it is 2, which passes, while op 600
    // gives 10 and fails.
    const double seconds = (root.value(QStringLiteral("op")).toDouble() -
                            root.value(QStringLiteral("ip")).toDouble()) /
                           rate;
    if (root.value(QStringLiteral("ip")).toDouble() != 0 || seconds < 1 || seconds > 3)
        faults << QStringLiteral("the loop must start at frame 0 and last 1 to 3 seconds");
    // A missing "assets" key reads as an empty array and is not reported.
    if (!root.value(QStringLiteral("assets")).toArray().isEmpty())
        faults << QStringLiteral("assets (precomps, images) are not supported");
    const QJsonArray layers = root.value(QStringLiteral("layers")).toArray();
    if (layers.isEmpty())
        faults << QStringLiteral("no layers");
    for (qsizetype i = 0; i < layers.size(); ++i) {
        const QJsonObject layer = layers.at(i).toObject();
        const QString where = QStringLiteral("layers[%1]").arg(i);
        // A layer without "ty" reads as −1 and is reported like any non-shape layer.
        if (layer.value(QStringLiteral("ty")).toInt(-1) != 4)
            faults << where + QStringLiteral(": only shape layers are used");
        if (layer.contains(QStringLiteral("masksProperties")) ||
            layer.contains(QStringLiteral("tt")))
            faults << where + QStringLiteral(": masks and mattes are not used");
        // Only each layer's transform and shapes are walked for keyframes, expressions and shape
        // types.
        walk(layer.value(QStringLiteral("ks")), where + QStringLiteral(".ks"), faults);
        walk(layer.value(QStringLiteral("shapes")), where + QStringLiteral(".shapes"), faults);
    }
    return faults;
}

// JSON that does not parse, or that is not an object, gives an empty object. animationFaults then
// reports the frame rate and the missing layers.
QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestAssets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void assetIsThereAndLoads_data();
    void assetIsThereAndLoads();
    void animationPlaysOnQtLottie_data();
    void animationPlaysOnQtLottie();
    void animationCheckCatchesWhatQtLottieCannotPlay_data();
    void animationCheckCatchesWhatQtLottieCannotPlay();
    void licenceListNamesShippedTexts();
    void iconFontHasTheIconsTheViewsName();
};

// The row name drops the 9-character ":/assets/" prefix, so rows read like "avatars/1.png".
void TestAssets::assetIsThereAndLoads_data() {
    QTest::addColumn<QString>("path");
    // Pictures the core and the views name by their asset paths.
    QStringList paths = {
        QStringLiteral(":/assets/avatars/1.png"),   QStringLiteral(":/assets/avatars/2.png"),
        QStringLiteral(":/assets/avatars/3.png"),   QStringLiteral(":/assets/avatars/4.png"),
        QStringLiteral(":/assets/images/icon.png"), QStringLiteral(":/assets/images/splash.png")};
    for (const char* icon : {"licenses", "pdffile", "jpeg", "png", "exe", "android", "dart", "file",
                             "right_mark", "credits", "profile_edit"})
        paths << QStringLiteral(":/assets/icons/%1.svg").arg(QLatin1String(icon));
    for (const char* animation : {"share", "searching", "sender_not_found", "fire", "text_received",
                                  "rocket-send", "receive-file", "setting_up", "wifi_intro"})
        paths << QStringLiteral(":/assets/lottie/%1.json").arg(QLatin1String(animation));
    paths << QStringLiteral(":/assets/licenses/components.json")
          << QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf")
          << QStringLiteral(":/assets/fonts/MaterialIcons-Regular.codepoints");
#ifdef DRAVNEL_HAVE_UNICONS
    // The Unicons files are listed only when the build provides them.
    for (const char* glyph : {"history", "info-circle", "linkedin", "server-network", "user",
                              "linux", "check", "share"})
        paths << QStringLiteral(":/assets/unicons/%1.svg").arg(QLatin1String(glyph));
#endif
    for (const QString& path : paths)
        QTest::newRow(qPrintable(path.mid(9))) << path;
}

// The checks follow the extension. Files of other types, such as the font and the code-point list,
// are only required to be non-empty.
void TestAssets::assetIsThereAndLoads() {
    QFETCH(QString, path);
    const QByteArray bytes = readResource(path);
    QVERIFY2(!bytes.isEmpty(), "missing or empty");
    if (path.endsWith(QLatin1String(".png"))) {
        const QImage image = QImage::fromData(bytes, "PNG");
        QVERIFY(!image.isNull());
        // The splash picture may be any size; every other PNG must be 256 by 256.
        if (!path.contains(QLatin1String("splash")))
            QCOMPARE(image.size(), QSize(256, 256));
        QVERIFY2(image.hasAlphaChannel(), "pictures sit on the page without a box around them");
    } else if (path.endsWith(QLatin1String(".svg"))) {
#ifdef DRAVNEL_HAVE_QT_SVG
        QSvgRenderer renderer(bytes);
        QVERIFY(renderer.isValid());
        if (path.contains(QLatin1String("/icons/")))
            QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 24, 24));
#else
        // Without Qt SVG only the presence of an svg element is checked.
        QVERIFY(bytes.contains("<svg"));
#endif
    } else if (path.endsWith(QLatin1String(".json"))) {
        QJsonParseError error;
        QJsonDocument::fromJson(bytes, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }
}

void TestAssets::animationPlaysOnQtLottie_data() {
    QTest::addColumn<QString>("path");
    // Every file in the lottie directory is checked, including ones not named in the first test.
    // If none are found, the data function fails at once.
    const QStringList names = QDir(QStringLiteral(":/assets/lottie")).entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << QStringLiteral(":/assets/lottie/") + name;
}

void TestAssets::animationPlaysOnQtLottie() {
    QFETCH(QString, path);
    // Unreadable or invalid JSON gives an empty root, which fails with several faults.
    const QJsonObject root = QJsonDocument::fromJson(readResource(path)).object();
    const QStringList faults = animationFaults(root);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The canvas must be square. Missing width and height both read as 0 and pass this check.
    QCOMPARE(root.value(QStringLiteral("w")).toInt(), root.value(QStringLiteral("h")).toInt());
}

// The checker itself, on small fixtures: each row holds one thing Qt Lottie 6.4 cannot play.
void TestAssets::animationCheckCatchesWhatQtLottieCannotPlay_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("fault");
    // The shared header is valid on its own (60 fps, frames 0 to 120, 2 seconds), so each row's
    // single layer carries just the fault it is named for.
    const QByteArray head = R"({"fr":60,"ip":0,"op":120,"w":400,"h":400,"assets":[],"layers":[)";
    const QByteArray tail = "]}";
    // The last keyframe here also carries "s" and raises a second fault. The row only needs its
    // listed text to appear among the faults.
    QTest::newRow("new-style keyframes (no \"e\")")
        << head +
               R"({"ty":4,"ks":{"o":{"a":1,"k":[{"t":0,"s":[0]},{"t":60,"s":[100]}]}},"shapes":[]})" +
               tail
        << QStringLiteral("needs both");
    QTest::newRow("last keyframe with a value")
        << head +
               R"({"ty":4,"ks":{"o":{"a":1,"k":[{"t":0,"s":[0],"e":[100]},{"t":60,"s":[100]}]}},"shapes":[]})" +
               tail
        << QStringLiteral("only \"t\"");
    QTest::newRow("fractional frame")
        << head +
               R"({"ty":4,"ks":{"o":{"a":1,"k":[{"t":0.5,"s":[0],"e":[100]},{"t":60}]}},"shapes":[]})" +
               tail
        << QStringLiteral("whole number");
    QTest::newRow("image layer") << head + R"({"ty":2,"ks":{},"shapes":[]})" + tail
                                 << QStringLiteral("shape layers");
    QTest::newRow("star shape") << head + R"({"ty":4,"ks":{},"shapes":[{"ty":"sr"}]})" + tail
                                << QStringLiteral("\"sr\"");
    QTest::newRow("matte") << head + R"({"ty":4,"tt":1,"ks":{},"shapes":[]})" + tail
                           << QStringLiteral("mattes");
    // "a" is 0, so this is not an animated value and the "x" beside "k" is caught as an
    // expression.
    QTest::newRow("expression")
        << head + R"({"ty":4,"ks":{"o":{"a":0,"k":100,"x":"time"}},"shapes":[]})" + tail
        << QStringLiteral("expressions");
    // Without "w", "h" or "assets" the header still passes; only the 10-second loop (600 frames at
    // 60 fps) is wrong.
    QTest::newRow("too long a loop")
        << QByteArray(R"({"fr":60,"ip":0,"op":600,"layers":[{"ty":4,"ks":{},"shapes":[]}]})")
        << QStringLiteral("1 to 3 seconds");
}

void TestAssets::animationCheckCatchesWhatQtLottieCannotPlay() {
    QFETCH(QByteArray, json);
    QFETCH(QString, fault);
    // The fault column is matched as a substring of all messages joined, and the full list is
    // shown on failure.
    const QStringList faults = animationFaults(parse(json.constData()));
    QVERIFY2(faults.join(QLatin1Char('\n')).contains(fault),
             qPrintable(faults.join(QLatin1Char('\n'))));
    // The good fixture guards against false alarms: a compliant old-style opacity animation must
    // give no faults at all.
    const QByteArray good =
        R"({"fr":60,"ip":0,"op":120,"w":400,"h":400,"assets":[],"layers":[)"
        R"({"ty":4,"ks":{"o":{"a":1,"k":[{"t":0,"s":[0],"e":[100]},{"t":60}]}},"shapes":[]}]})";
    QCOMPARE(animationFaults(parse(good.constData())), QStringList());
}

void TestAssets::licenceListNamesShippedTexts() {
    // The licence list is a JSON array of component objects; anything else parses to an empty
    // array and the required-name checks fail.
    const QJsonArray components =
        QJsonDocument::fromJson(readResource(QStringLiteral(":/assets/licenses/components.json")))
            .array();
    QSet<QString> names;
    for (const QJsonValue& value : components) {
        const QJsonObject component = value.toObject();
        const QString name = component.value(QStringLiteral("name")).toString();
        // Each name must be present and appear only once; the failure message names the offender.
        QVERIFY2(!name.isEmpty() && !names.contains(name), qPrintable(name));
        names.insert(name);
        QVERIFY2(!component.value(QStringLiteral("version")).toString().isEmpty(),
                 qPrintable(name));
        QVERIFY2(!component.value(QStringLiteral("license")).toString().isEmpty(),
                 qPrintable(name));
        // Each "file" is read from the licences directory, and a missing file reads as empty and
        // fails the 500-byte minimum.
        const QByteArray text = readResource(QStringLiteral(":/assets/licenses/") +
                                             component.value(QStringLiteral("file")).toString());
        QVERIFY2(text.size() > 500, qPrintable(name + QStringLiteral(": licence text missing")));
    }
    // These components must appear whatever else the list holds.
    for (const char* expected : {"Qt 6", "Qt Lottie Animation", "llhttp", "nlohmann-json", "zlib",
                                 "libqrencode", "Material Icons font", "Unicons"})
        QVERIFY2(names.contains(QLatin1String(expected)), expected);
}

void TestAssets::iconFontHasTheIconsTheViewsName() {
    QHash<QString, uint> codepoints;
    const QList<QByteArray> lines =
        readResource(QStringLiteral(":/assets/fonts/MaterialIcons-Regular.codepoints")).split('\n');
    for (const QByteArray& line : lines) {
        // Each line holds a name and a base-16 code point separated by one space. Blank lines and
        // any line without exactly two fields are skipped.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            codepoints.insert(QString::fromLatin1(fields.at(0)), fields.at(1).toUInt(nullptr, 16));
    }
    // More than 1000 entries shows that the full list was read, not a truncated or wrong file.
    QVERIFY(codepoints.size() > 1000);
    // The font is loaded from its bytes at pixel size 24, and every code point the views use must
    // have a glyph.
    const QRawFont font(readResource(QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf")),
                        24);
    QVERIFY(font.isValid());
    // Names as the views use them ("…_rounded" names take the regular glyph).
    for (const char* name :
         {"android",          "apple",      "laptop_windows", "laptop_mac", "arrow_back_ios",
          "arrow_forward",    "audio_file", "clear",          "close",      "email",
          "file_open",        "html",       "outbond",        "search",     "text_snippet",
          "video_collection", "wifi",       "help",           "settings",   "privacy_tip",
          "refresh",          "cancel",     "download",       "edit",       "done",
          "content_copy",     "menu"}) {
        // Each name must be in the code-point list, and the font must support the character it
        // maps to.
        const QString key = QLatin1String(name);
        QVERIFY2(codepoints.contains(key), name);
        QVERIFY2(font.supportsCharacter(codepoints.value(key)), name);
    }
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
