/*
 * Maps a system name to its icon through a small fixed table, and turns the result into a map the
 * QML views can read.
 */
#include "ui/system_icons.h"

#include <array>

namespace dravnel {

SystemIcons::Icon SystemIcons::forSystem(const QString& os) {
    using Kind = Icon::Kind;
    struct Row {
        const char* os;
        Kind kind;
        const char* source;
        const char* color;
    };
    // Colours from the Material palette: green A400, blue grey 300 and blue 400.
    static constexpr std::array<Row, 6> kRows = {{
        {"android", Kind::Material, "android", "#00E676"},
        {"ios", Kind::Material, "apple", "#90A4AE"},
        {"windows", Kind::Material, "laptop_windows", "#42A5F5"},
        {"macos", Kind::Material, "laptop_mac", "#90A4AE"},
        {"linux", Kind::Svg, "assets/unicons/linux.svg", "#90A4AE"},
        // Visitors of the web page, who have no system of their own to show.
        {"browser", Kind::Material, "public", "#42A5F5"},
    }};
    // Matching is exact and case-sensitive: "Android" or "linux " finds no row.
    for (const Row& row : kRows) {
        if (os == QLatin1String(row.os))
            return Icon{row.kind, QString::fromLatin1(row.source), QString::fromLatin1(row.color)};
    }
    // An unknown name, the empty one included, gets Kind::None with no source and a transparent
    // colour.
    return Icon{Kind::None, QString(), QStringLiteral("transparent")};
}

QVariantMap SystemIcons::icon(const QString& os) const {
    const Icon found = forSystem(os);
    QString kind;
    // Each of the three kinds has a case, so `kind` is never left empty.
    switch (found.kind) {
    case Icon::Kind::Svg:
        kind = QStringLiteral("svg");
        break;
    case Icon::Kind::Material:
        kind = QStringLiteral("material");
        break;
    case Icon::Kind::None:
        kind = QStringLiteral("none");
        break;
    }
    // Example: "linux" gives {kind: "svg", source: "assets/unicons/linux.svg", color: "#90A4AE"}.
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("source"), found.source},
            {QStringLiteral("color"), found.color}};
}

} // namespace dravnel
