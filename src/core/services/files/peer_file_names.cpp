#include "services/files/peer_file_names.h"

#include "methods/path_names.h"

namespace dravnel {

namespace {

// Linux allows 255 bytes per name; leave room for " (9999)" and for the random digits of
// the fallback name.
constexpr qsizetype kMaxNameBytes = 240;
// An extension longer than this is treated as part of the name when shortening.
constexpr qsizetype kMaxKeptExtension = 16;

bool isUnsafeCharacter(QChar c) {
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    return c.category() == QChar::Other_Control || forbidden.contains(c);
}

bool isDeviceName(const QString& name) {
    // Windows treats these as devices whatever the extension: "nul.txt" is NUL.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList plain = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                      QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                      QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (plain.contains(stem))
        return true;
    if (stem.size() == 4 &&
        (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))))
        return stem.at(3).isDigit() || stem.at(3) == QChar(0xB9) || stem.at(3) == QChar(0xB2) ||
               stem.at(3) == QChar(0xB3);
    return false;
}

// Cuts `text` to at most `bytes` bytes of UTF-8 without splitting a character.
QString cutToBytes(const QString& text, qsizetype bytes) {
    QString result;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            length = 2;
        const qsizetype size = text.mid(i, length).toUtf8().size();
        if (used + size > bytes)
            break;
        result += text.mid(i, length);
        used += size;
        i += length - 1;
    }
    return result;
}

// Splits at the last dot that is not the first character: ("report.final", ".pdf").
std::pair<QString, QString> splitExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

} // namespace

QChar peerSeparator(const SenderModel& sender) {
    // Only a text "windows" shows as exactly that; any other kind of value shows as JSON.
    const bool windows = sender.os == QLatin1String("windows");
    return windows ? QLatin1Char('\\') : QLatin1Char('/');
}

QString peerBaseName(const QString& pathOrName, QChar separator) {
    // Cutting at either kind covers the sender's own separator too.
    Q_UNUSED(separator);
    return methods::lastPathPart(pathOrName, u"/\\");
}

bool isBidiControl(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

QString makeSafeFileName(const QString& name) {
    QString safe = name;
    // Bidirectional controls would let "photo\u202Egpj.exe" pass for a picture: they go.
    safe.removeIf([](QChar c) { return isBidiControl(c); });
    for (QChar& c : safe) {
        if (isUnsafeCharacter(c))
            c = QLatin1Char('_');
    }
    // Windows drops trailing dots and blanks, which would turn "x." into "x" and ".." into "".
    while (!safe.isEmpty() && (safe.back() == QLatin1Char('.') || safe.back().isSpace()))
        safe.chop(1);
    if (safe.isEmpty())
        return QStringLiteral("file");
    if (isDeviceName(safe))
        safe.prepend(QLatin1Char('_'));
    if (safe.toUtf8().size() > kMaxNameBytes) {
        auto [stem, extension] = splitExtension(safe);
        if (extension.size() > kMaxKeptExtension) {
            stem = safe;
            extension.clear();
        }
        safe = cutToBytes(stem, kMaxNameBytes - extension.toUtf8().size()) + extension;
    }
    return safe;
}

QString numberedFileName(const QString& name, int n) {
    const auto [stem, extension] = splitExtension(name);
    // One pass: a "%1" in the name itself stays as it is.
    return QStringLiteral("%1 (%2)%3").arg(stem, QString::number(n), extension);
}

std::optional<QString> apkFileName(const QString& path) {
    const QStringList pieces = path.split(QLatin1Char('/'));
    if (pieces.size() < 5)
        return std::nullopt;
    return pieces.at(4).section(QLatin1Char('-'), 0, 0) + QStringLiteral(".apk");
}

} // namespace dravnel
