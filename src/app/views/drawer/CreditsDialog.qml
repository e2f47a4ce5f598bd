import QtQuick
import QtQuick.Controls
import Dravnel

// Who made the program. Its background follows "isDarkTheme" as read when it opens.
AppDialog {
    id: dialog
    objectName: "creditsDialog"
    property real windowWidth: parent ? parent.width : 800
    title: "Credits"
    bottomPadding: 0

    Column {
        width: dialog.windowWidth / 2
        Label { text: "Company: "; font.pixelSize: 15 }
        Label { text: "HALVENOR"; font.pixelSize: 15; font.bold: true }
        Item { width: 1; height: 20 }
        Label { text: "Developer: "; font.pixelSize: 15 }
        Label {
            objectName: "developerName"
            width: parent.width
            text: AppInfo.developerName
            font.pixelSize: 15
            font.bold: true
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 20 }
    }

    footer: Item {
        implicitHeight: 56
        ToolButton {
            objectName: "creditsCloseButton"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            contentItem: MaterialIcon { name: "close"; color: dialog.darkBackground ? "white" : "black" }
            onClicked: dialog.close()
        }
    }
}
