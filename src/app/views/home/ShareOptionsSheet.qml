import QtQuick
import QtQuick.Controls
import Dravnel

// What to share: files, a folder with everything in it, or a text.
BottomSheet {
    id: sheet
    objectName: "shareOptions"
    property real minimumButtonWidth: 200
    signal filesChosen
    signal folderChosen
    signal textChosen

    Column {
        width: parent.width
        spacing: 16
        ShareOptionButton {
            objectName: "filesOption"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(sheet.minimumButtonWidth, implicitWidth)
            text: "Files"
            iconName: "file_open"
            onClicked: sheet.filesChosen()
        }
        ShareOptionButton {
            objectName: "folderOption"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(sheet.minimumButtonWidth, implicitWidth)
            text: qsTr("Folder")
            iconName: "folder"
            onClicked: sheet.folderChosen()
        }
        ShareOptionButton {
            objectName: "textOption"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(sheet.minimumButtonWidth, implicitWidth)
            text: "Text"
            iconName: "text_snippet"
            onClicked: sheet.textChosen()
        }
    }
}
