import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Dravnel

// Draws the window's current snack bar (see SnackBar): floating ones centred, white on blue grey,
// rounded by 20 with a margin of 50 and a raised look; plain ones as the standard bar along the
// bottom edge. A sideways swipe dismisses it.
Item {
    id: host
    anchors.fill: parent
    z: 1000

    readonly property bool floating: SnackBar.floating
    readonly property real margin: floating ? 50 : 0

    Item {
        id: bar
        objectName: "snackBar"
        property string text: SnackBar.text
        x: host.margin + drag.offset
        width: host.width - 2 * host.margin
        height: label.implicitHeight + 2 * 14
        y: SnackBar.showing ? host.height - height - host.margin : host.height + 8
        opacity: SnackBar.showing ? 1 : 0
        visible: opacity > 0
        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 250 } }

        Rectangle {
            id: shadow
            visible: host.floating
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.leftMargin: -2
            anchors.rightMargin: -2
            anchors.bottomMargin: -8
            radius: 24
            color: "#40000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: host.floating ? 20 : 0
            color: host.floating ? Colors.snackBar : "#323232"
        }
        Label {
            id: label
            objectName: "snackBarText"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            text: bar.text
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 14
            wrapMode: Text.Wrap
            horizontalAlignment: host.floating ? Text.AlignHCenter : Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }

        DragHandler {
            id: drag
            property real offset: 0
            target: null
            yAxis.enabled: false
            onTranslationChanged: offset = translation.x
            onActiveChanged: {
                if (!active) {
                    if (Math.abs(offset) > bar.width / 4)
                        SnackBar.dismiss()
                    offset = 0
                }
            }
        }
    }
}
