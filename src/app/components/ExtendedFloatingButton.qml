import QtQuick
import QtQuick.Controls
import Dravnel

// An extended floating action button: an icon (a Material icon or an SVG) and a label on a
// raised pill, placed by the page at its bottom corner. It moves up out of the way of a snack
// bar while one is shown.
Button {
    id: button
    // The room a shown snack bar takes at the bottom of the window: its margin and one line.
    readonly property real snackBarRoom: !SnackBar.showing ? 0 : SnackBar.floating ? 50 + 56 : 56
    property string materialIcon
    property string svgAsset
    property color fill: Colors.dark ? "#8EACCB" : "#03A9F4"
    property color ink: Colors.dark ? "#12171A" : "white"
    property color outline: "transparent"

    anchors.bottomMargin: 16 + snackBarRoom
    Behavior on anchors.bottomMargin { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
    height: 56
    leftPadding: 16
    rightPadding: 20
    background: Rectangle {
        radius: height / 2
        color: button.down ? Qt.darker(button.fill, 1.15) : button.fill
        border.color: button.outline
        Behavior on color { ColorAnimation { duration: Colors.themeAnimation } }
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: parent.radius
            color: "#33000000"
        }
    }
    contentItem: Row {
        spacing: 8
        MaterialIcon {
            visible: button.materialIcon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.materialIcon || "done"
            color: button.ink
        }
        SvgIcon {
            visible: button.svgAsset !== ""
            anchors.verticalCenter: parent.verticalCenter
            asset: button.svgAsset
            color: button.ink
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.ink
            font.pixelSize: 14
            font.weight: Font.Medium
        }
    }
}
