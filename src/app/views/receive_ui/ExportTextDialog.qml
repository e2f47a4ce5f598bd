import QtQuick
import QtQuick.Controls
import Dravnel

// Asks for the name to export the received text under; "Save" accepts with `fileName`.
AppDialog {
    id: dialog
    objectName: "exportDialog"
    property alias fileName: field.text
    // A blank name would make a hidden ".txt": Save waits for a name.
    readonly property bool nameGiven: field.text.trim() !== ""

    title: "Enter file name to save"
    width: Math.min(parent ? parent.width - 48 : 420, 420)

    onOpened: field.forceActiveFocus()

    TextField {
        id: field
        objectName: "exportNameField"
        width: dialog.availableWidth
        placeholderText: "notes"
        leftPadding: 12
        rightPadding: 12
        background: FieldFrame { field: field; dark: dialog.darkBackground }
        selectByMouse: true
        onAccepted: if (dialog.nameGiven) dialog.accept()
    }

    footer: DialogButtonBox {
        Button {
            objectName: "exportCancelButton"
            text: "Cancel"
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "exportSaveButton"
            text: "Save"
            enabled: dialog.nameGiven
            highlighted: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
