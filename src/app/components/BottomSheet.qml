import QtQuick
import QtQuick.Controls
import Dravnel

// A sheet that rises from the bottom of a page over the dimmed page; a tap beside it, Escape or
// Navigator.closeTopmost() closes it. It is part of the page it is given as `parent` (not of the
// window's overlay): a page pushed later covers it and its dimming, and it is still open, whole,
// when that page is popped again. Set `covered` while another page is on top, so that the back
// action and closeTopmost() reach that page and not this hidden sheet.
Item {
    id: sheet

    default property alias content: body.data
    property real padding: 24
    property real topPadding: 28
    property real bottomPadding: 28
    property bool covered: false

    // Popup-like state: `opened` once fully risen, `visible` from open() until it has gone.
    readonly property bool opened: shown && reveal === 1
    property bool shown: false
    // 0 hidden, 1 fully risen; the sheet's place follows it, so a new size never leaves it
    // part-way.
    property real reveal: shown ? 1 : 0
    Behavior on reveal {
        NumberAnimation {
            duration: sheet.shown ? 250 : 200
            easing.type: sheet.shown ? Easing.OutCubic : Easing.InCubic
        }
    }

    readonly property bool registered: shown && !covered
    onRegisteredChanged: registered ? Navigator.popupOpened(sheet) : Navigator.popupClosed(sheet)
    Component.onDestruction: if (Navigator) Navigator.popupClosed(sheet)

    function open() {
        // A snack bar already up would cover the sheet's buttons: its message has been seen.
        SnackBar.dismiss()
        shown = true
        forceActiveFocus()
    }
    function close() { shown = false }

    anchors.fill: parent
    z: 100
    visible: reveal > 0
    Keys.onEscapePressed: close()

    Rectangle {
        objectName: "sheetDimming"
        anchors.fill: parent
        color: "#80000000"
        opacity: sheet.reveal
    }
    // Beside the sheet: closes it, and nothing under it reacts (hover included).
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onPressed: sheet.close()
        onWheel: (wheel) => wheel.accepted = true
    }

    Rectangle {
        id: panel
        objectName: "sheetPanel"
        width: sheet.width
        height: body.height + sheet.topPadding + sheet.bottomPadding
        y: sheet.height - height * sheet.reveal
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
        // Presses on the sheet itself stay on it.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
        }
        Item {
            id: body
            x: sheet.padding
            y: sheet.topPadding
            width: panel.width - 2 * sheet.padding
            height: childrenRect.height
        }
    }
}
