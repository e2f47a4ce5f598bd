/*
 * Measures and cleans text bound for a terminal. The shared walker forEachCodePoint joins
 * surrogate pairs, so escapeControls, displayWidth and shortenMiddle each see whole code points
 * with their UTF-16 place and length. terminalSafe instead replaces unit by unit and keeps the
 * length. Widths come from widthOf: zero for controls, format characters and non-spacing marks,
 * two for the listed ranges, one otherwise. shortenMiddle cuts by the same widths that
 * displayWidth sums.
 */
#include "terminal.h"

#include <QStringView>

namespace dravnel::cli {

namespace {

// C0 controls below 0x20, plus DEL and the C1 range 0x7f to 0x9f.
bool isControl(char32_t u) {
    return u < 0x20 || (u >= 0x7f && u < 0xa0);
}

bool isFormat(char32_t u) {
    return QChar::category(u) == QChar::Other_Format;
}

// Zero-width kinds are tested first, so "e" followed by U+0301 measures 1. Anything outside the
// listed ranges counts as one column.
int widthOf(char32_t u) {
    if (isControl(u) || isFormat(u) || QChar::category(u) == QChar::Mark_NonSpacing)
        return 0;
    const bool wide = (u >= 0x1100 && u <= 0x115f) || (u >= 0x2e80 && u <= 0xa4cf) ||
                      (u >= 0xac00 && u <= 0xd7a3) || (u >= 0xf900 && u <= 0xfaff) ||
                      (u >= 0xfe30 && u <= 0xfe4f) || (u >= 0xff00 && u <= 0xff60) ||
                      (u >= 0xffe0 && u <= 0xffe6) || (u >= 0x1f300 && u <= 0x1faff) ||
                      (u >= 0x20000 && u <= 0x3fffd);
    return wide ? 2 : 1;
}

// The code points of `text`, each with its place and length in UTF-16 units.
template <typename Visit> void forEachCodePoint(const QString& text, Visit visit) {
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        qsizetype length = 1;
        char32_t u = c.unicode();
        // An unpaired high surrogate, or a lone low one, is passed on by itself with length 1.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(c, text.at(i + 1));
            length = 2;
        }
        visit(u, i, length);
        i += length;
    }
}

} // namespace

QString terminalSafe(const QString& text) {
    QString safe = text;
    // Works on single UTF-16 units, so the result always has the input's length.
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        if (isControl(u) || c.category() == QChar::Other_Format)
            c = QLatin1Char('?');
    }
    return safe;
}

QString escapeControls(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    forEachCodePoint(text, [&](char32_t u, qsizetype at, qsizetype length) {
        if (u == U'\n' || u == U'\t' || !(isControl(u) || isFormat(u))) {
            escaped += QStringView(text).mid(at, length);
        } else if (u < 0x100) {
            escaped += QStringLiteral("\\x") +
                       QString::number(uint(u), 16).rightJustified(2, QLatin1Char('0'));
        } else {
            escaped += QStringLiteral("\\u{") + QString::number(uint(u), 16) + QLatin1Char('}');
        }
    });
    return escaped;
}

int displayWidth(const QString& text) {
    int width = 0;
    forEachCodePoint(text, [&](char32_t u, qsizetype, qsizetype) { width += widthOf(u); });
    return width;
}

QString shortenMiddle(const QString& text, int columns) {
    if (displayWidth(text) <= columns)
        return text;
    if (columns <= 0)
        return {};
    // Code points with their widths, then as many from each end as fit around the ellipsis.
    struct Piece {
        qsizetype at;
        qsizetype length;
        int width;
    };
    QList<Piece> pieces;
    forEachCodePoint(text, [&](char32_t u, qsizetype at, qsizetype length) {
        pieces.append({at, length, widthOf(u)});
    });
    const int room = columns - 1; // the ellipsis takes one column
    const int headRoom = (room + 1) / 2;
    int used = 0;
    qsizetype head = 0;
    // Example: "abcdefghij" into 5 columns gives room 4 and headRoom 2. The head takes "ab" and
    // the tail takes "ij" for 4 used, so the result is "ab…ij". With 1 column only "…" remains. A
    // wide character that does not fit ends its side, so the result can be a column short.
    while (head < pieces.size() && used + pieces[head].width <= headRoom)
        used += pieces[head++].width;
    qsizetype tail = pieces.size();
    while (tail > head && used + pieces[tail - 1].width <= room)
        used += pieces[--tail].width;
    const qsizetype headEnd = head == 0 ? 0 : pieces[head - 1].at + pieces[head - 1].length;
    const qsizetype tailStart = tail == pieces.size() ? text.size() : pieces[tail].at;
    return text.left(headEnd) + QChar(0x2026) + text.mid(tailStart);
}

} // namespace dravnel::cli
