import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Dravnel

// A modal sheet that rises from the bottom of the window; a tap outside closes it.
Popup {
    id: sheet
    parent: Overlay.overlay
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 0
    modal: true
    Overlay.modal: Rectangle { color: "#80000000" }
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 24
    topPadding: 28
    bottomPadding: 28

    background: Rectangle {
        color: Colors.dark ? "#222A2E" : "white"
        radius: 16
        // Square off the lower corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 0; duration: 200; easing.type: Easing.InCubic }
    }

    onOpened: Navigator.popupOpened(sheet)
    onClosed: Navigator.popupClosed(sheet)
}
