import QtQuick
import QtQuick.Controls
import Dravnel

// Type or paste a text to share. The text stays when the dialog closes.
AppDialog {
    id: dialog
    objectName: "shareTextDialog"
    property alias text: field.text
    property int lines: 4
    property real fieldWidth: 400
    property real actionTextSize: 14
    signal send

    function pasteFromClipboard() {
        if (Clipboard.hasText())
            field.text = Clipboard.text()
    }

    title: "Share text"
    onOpened: field.forceActiveFocus()

    titleActions: ToolButton {
        objectName: "shareTextClose"
        contentItem: MaterialIcon { name: "close"; color: dialog.darkBackground ? "white" : "black" }
        onClicked: dialog.close()
    }

    ScrollView {
        id: scroller
        implicitWidth: dialog.fieldWidth
        implicitHeight: metrics.lineSpacing * dialog.lines + field.topPadding + field.bottomPadding
        background: FieldFrame { field: field; dark: dialog.darkBackground }
        TextArea {
            id: field
            objectName: "shareTextField"
            wrapMode: TextArea.Wrap
            placeholderText: "Type the text to share"
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            background: null
            FontMetrics { id: metrics; font: field.font }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "pasteButton"
            text: "Paste from clipboard"
            flat: true
            font.pixelSize: dialog.actionTextSize
            font.capitalization: Font.MixedCase
            onClicked: dialog.pasteFromClipboard()
        }
        Button {
            objectName: "sendButton"
            text: "Send"
            // The dialog's main action stands out from the others.
            highlighted: true
            font.pixelSize: dialog.actionTextSize
            font.capitalization: Font.MixedCase
            onClicked: dialog.send()
        }
    }
}
