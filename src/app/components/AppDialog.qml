import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Dravnel

// A modal dialog of the program: its background follows "isDarkTheme" as read when it opens, and
// a click beside it (or Escape) closes it with the negative answer: rejected().
Dialog {
    id: dialog
    property color backgroundColor: "white"
    readonly property bool darkBackground: Qt.colorEqual(backgroundColor, Colors.darkPage)
    property bool answered: false

    parent: Overlay.overlay
    // Centred on whole pixels: a dialog at a half pixel draws a ragged top edge.
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    Overlay.modal: Rectangle { color: "#80000000" }
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    Material.theme: darkBackground ? Material.Dark : Material.Light
    Material.background: backgroundColor

    onAboutToShow: {
        answered = false
        backgroundColor = Colors.dialogBackground()
    }
    onAccepted: answered = true
    onRejected: answered = true
    onOpened: Navigator.popupOpened(dialog)
    onClosed: {
        Navigator.popupClosed(dialog)
        if (!answered)
            reject()
    }
}
