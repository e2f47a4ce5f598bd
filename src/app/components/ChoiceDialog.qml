import QtQuick
import QtQuick.Controls
import Dravnel

// A question with two answers: `rejectText` first (also what a click beside the dialog means),
// then `acceptText`.
AppDialog {
    id: dialog
    property string text
    property string rejectText
    property string acceptText

    width: Math.min(parent ? parent.width - 48 : 420, 460)

    Label {
        objectName: "dialogText"
        width: dialog.availableWidth
        wrapMode: Text.Wrap
        text: dialog.text
        textFormat: Text.PlainText
        font.pixelSize: 15
    }

    footer: DialogButtonBox {
        Button {
            objectName: "rejectButton"
            text: dialog.rejectText
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "acceptButton"
            text: dialog.acceptText
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
