import QtQuick
import QtQuick.Controls
import Dravnel

// A rounded card of the home screen: a looping animation above a bold label.
AbstractButton {
    id: card
    property string label
    property string animationAsset
    property real animationWidth
    property real animationHeight
    property real labelSize: 14
    property real radius: 24

    padding: 16
    hoverEnabled: true
    text: label

    background: Rectangle {
        radius: card.radius
        color: Colors.card
        Behavior on color { ColorAnimation { duration: Colors.themeAnimation } }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Colors.dark ? "white" : "black"
            opacity: card.down ? 0.10 : card.hovered ? 0.04 : 0
        }
    }

    contentItem: Column {
        spacing: 8
        LottieView {
            width: card.animationWidth
            height: card.animationHeight
            asset: card.animationAsset
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.label
            font.bold: true
            font.pixelSize: card.labelSize
            color: Colors.text
        }
    }
}
