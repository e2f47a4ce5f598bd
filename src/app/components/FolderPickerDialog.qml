import QtQuick
import QtQuick.Dialogs
import Dravnel

// The native folder dialog behind FolderPicker: folders only, no title; cancelling answers none.
FolderDialog {
    id: dialog
    title: ""

    onAccepted: FolderPicker.folderChosen(selectedFolder)
    onRejected: FolderPicker.cancelled()

    property Connections requests: Connections {
        target: FolderPicker
        function onPickRequested() { dialog.open() }
        function onPickingChanged() {
            if (!FolderPicker.picking && dialog.visible)
                dialog.close()
        }
    }
}
