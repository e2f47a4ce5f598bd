import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Dravnel

// A raised card with rounded corners: white on light pages, dark on dark ones, with a Material
// shadow under it.
Pane {
    id: card
    property real radius: 24
    property color color: Colors.dark ? Colors.card : "white"
    property int elevation: 3
    // Qt Quick's software renderer (a computer without a graphics card) has no shader effects,
    // so the Material shadow would take the card with it: there a flat shadow of two rounded
    // rectangles stands in, drawn once and never again when what the card holds changes.
    readonly property bool softwareRendering: GraphicsInfo.api === GraphicsInfo.Software

    padding: 16
    background: Rectangle {
        radius: card.radius
        color: card.color
        Behavior on color { ColorAnimation { duration: Colors.themeAnimation } }
        layer.enabled: card.elevation > 0 && !card.softwareRendering
        layer.effect: ElevationEffect { elevation: card.elevation }

        Rectangle {
            objectName: "flatShadow"
            visible: card.softwareRendering && card.elevation > 0
            z: -1
            anchors.fill: parent
            anchors.topMargin: card.elevation / 2
            anchors.bottomMargin: -card.elevation
            anchors.leftMargin: -1
            anchors.rightMargin: -1
            radius: card.radius + 1
            color: Qt.rgba(0, 0, 0, Colors.dark ? 0.35 : 0.10)
        }
        Rectangle {
            visible: card.softwareRendering && card.elevation > 0
            z: -1
            anchors.fill: parent
            anchors.topMargin: card.elevation / 2
            anchors.bottomMargin: -card.elevation / 2
            radius: card.radius
            color: Qt.rgba(0, 0, 0, Colors.dark ? 0.35 : 0.10)
        }
    }
}
