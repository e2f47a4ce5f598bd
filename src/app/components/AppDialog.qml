import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Dravnel

// A modal dialog of the program: its background follows "isDarkTheme" as read when it opens, and
// a click beside it (or Escape) closes it with the negative answer: rejected().
// Every dialog has the one look given here: `title` in bold at 20 pixels at the top, with what
// `titleActions` holds (a close button) at its end, on a background rounded like the cards.
Dialog {
    id: dialog
    property color backgroundColor: "white"
    readonly property bool darkBackground: Qt.colorEqual(backgroundColor, Colors.darkPage)
    property bool answered: false
    readonly property real cornerRadius: 20
    readonly property real titleSize: 20
    // Buttons at the end of the title row.
    property alias titleActions: actions.data

    parent: Overlay.overlay
    // Centred on whole pixels: a dialog at a half pixel draws a ragged top edge.
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    Overlay.modal: Rectangle { color: "#80000000" }
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    Material.theme: darkBackground ? Material.Dark : Material.Light
    Material.background: backgroundColor
    padding: 24
    topPadding: 12

    background: Rectangle {
        objectName: "dialogBackground"
        radius: dialog.cornerRadius
        color: dialog.Material.dialogColor
        // Qt Quick's software renderer has no shader effects: the shadow would take the
        // background with it.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: ElevationEffect { elevation: 24 }
    }

    header: RowLayout {
        objectName: "dialogHeader"
        visible: dialog.title !== ""
        spacing: 0
        Label {
            objectName: "dialogTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: actions.children.length > 0 ? 0 : 24
            Layout.topMargin: 20
            text: dialog.title
            elide: Label.ElideRight
            font.pixelSize: dialog.titleSize
            font.bold: true
        }
        Row {
            id: actions
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 8
            Layout.rightMargin: 8
        }
    }

    // The style's button box paints a square-cornered fill over the rounded background.
    function clearFooterFill() {
        if (footer && footer.background && footer.background.color !== undefined)
            footer.background.color = "transparent"
    }
    onFooterChanged: clearFooterFill()
    Component.onCompleted: clearFooterFill()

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
