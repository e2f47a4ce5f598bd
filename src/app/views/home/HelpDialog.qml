import QtQuick
import QtQuick.Controls
import Dravnel

// How to get connected before sharing or receiving.
AppDialog {
    id: dialog
    objectName: "helpDialog"
    width: Math.min(parent ? parent.width - 48 : 480, 480)
    title: "Help"

    Label {
        objectName: "helpText"
        width: dialog.availableWidth
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignJustify
        font.pixelSize: 15
        text: "1. Before sharing files make sure that you are connected to wifi or your mobile-hotspot is turned on.\n\n2. While receiving make sure you are connected to the same wifi or hotspot as that of sender."
    }

    footer: Item {
        implicitHeight: 56
        ToolButton {
            objectName: "helpCloseButton"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            contentItem: MaterialIcon { name: "close"; color: dialog.darkBackground ? "white" : "black" }
            onClicked: dialog.close()
        }
    }
}
