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
    // The accepting answer is the one the dialog is for (Accept): it stands out.
    property bool acceptIsPrimary: false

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
            flat: !dialog.acceptIsPrimary
            highlighted: dialog.acceptIsPrimary
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
