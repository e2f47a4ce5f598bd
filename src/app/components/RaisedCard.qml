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

    padding: 16
    background: Rectangle {
        radius: card.radius
        color: card.color
        Behavior on color { ColorAnimation { duration: Colors.themeAnimation } }
        layer.enabled: card.elevation > 0
        layer.effect: ElevationEffect { elevation: card.elevation }
    }
}
