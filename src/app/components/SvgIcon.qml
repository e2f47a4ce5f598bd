import QtQuick
import QtQuick.Controls.impl as Impl

// An SVG picture from the assets, tinted when `color` is set (a transparent colour keeps its own).
Impl.IconImage {
    property real size: 24
    property string asset // e.g. "assets/unicons/history.svg"

    source: asset ? "qrc:/" + asset : ""
    sourceSize: Qt.size(size, size)
    width: size
    height: size
    fillMode: Image.PreserveAspectFit
    color: "transparent"
}
