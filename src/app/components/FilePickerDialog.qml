import QtQuick
import QtQuick.Dialogs
import Dravnel

// The native file dialog behind FilePicker: several files at once; cancelling answers no file.
FileDialog {
    id: dialog
    title: "Choose files to share"
    fileMode: FileDialog.OpenFiles

    onAccepted: FilePicker.filesChosen(selectedFiles)
    onRejected: FilePicker.cancelled()

    property Connections requests: Connections {
        target: FilePicker
        function onPickRequested() { dialog.open() }
        function onPickingChanged() {
            if (!FilePicker.picking && dialog.visible)
                dialog.close()
        }
    }
}
