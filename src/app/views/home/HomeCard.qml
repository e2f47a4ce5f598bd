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
        // Hover and press: black darkens the light card; the dark card lightens past the page
        // colour (a faint white layer would land on the page colour and hide the card).
        Rectangle {
            objectName: "cardStateLayer"
            anchors.fill: parent
            radius: parent.radius
            color: Colors.dark ? "white" : "black"
            opacity: Colors.dark ? (card.down ? 0.16 : card.hovered ? 0.10 : 0)
                                 : (card.down ? 0.10 : card.hovered ? 0.04 : 0)
        }
    }

    contentItem: Column {
        spacing: 8
        LottieView {
            objectName: "cardAnimation"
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
