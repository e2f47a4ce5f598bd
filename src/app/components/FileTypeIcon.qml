import QtQuick
import Dravnel

// The picture of a file type (methods.getFileIcon): an SVG from the assets or a Material icon,
// tinted when a tint is given, 30 logical pixels square.
Item {
    id: icon
    property string kind: "svg" // "svg" or "material"
    property string source      // an asset path or a Material icon name
    property string tint        // "#RRGGBB", or empty to keep the picture's own colours
    property real size: 30

    width: size
    height: size

    SvgIcon {
        visible: icon.kind === "svg"
        anchors.fill: parent
        size: icon.size
        asset: icon.kind === "svg" ? icon.source : ""
        color: icon.tint !== "" ? icon.tint : "transparent"
    }
    MaterialIcon {
        visible: icon.kind === "material"
        anchors.fill: parent
        size: icon.size
        name: icon.kind === "material" && icon.source !== "" ? icon.source : "description"
        color: icon.tint !== "" ? icon.tint : Colors.text
    }
}
