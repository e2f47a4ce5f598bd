#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace dravnel {

// The picture of an operating system by its name on the wire ("os"): a Material icon or an SVG
// of the assets, each in its own colour. A system the table does not know has no picture.
class SystemIcons : public QObject {
    Q_OBJECT
public:
    struct Icon {
        enum class Kind { None, Svg, Material };
        Kind kind = Kind::None;
        QString source; // an asset path or a Material icon name
        QString color;  // "#RRGGBB", "transparent" when there is no picture

        bool operator==(const Icon&) const = default;
    };

    using QObject::QObject;

    static Icon forSystem(const QString& os);

    // The same for the views: {kind: "svg", "material" or "none", source, color}.
    Q_INVOKABLE QVariantMap icon(const QString& os) const;
};

} // namespace dravnel
