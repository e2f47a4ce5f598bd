import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dravnel

// The third-party components the program is built from; each opens its licence text.
AppPage {
    id: page
    objectName: "licensesPage"

    header: TopBar { title: "Licenses" }

    ListView {
        id: list
        objectName: "licenseList"
        // Lines of about 80 characters at most, centred in a wide window.
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, page.readableWidth)
        model: AppInfo.licenseComponents
        ScrollBar.vertical: ScrollBar {}

        header: Column {
            width: list.width
            topPadding: 24
            bottomPadding: 16
            spacing: 6
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 60
                source: "qrc:/assets/images/splash.png"
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 120
                mipmap: true
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Dravnel"
                font.pixelSize: 22
                font.bold: true
                color: Colors.text
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: AppInfo.version
                color: Colors.secondaryText
            }
        }

        delegate: ItemDelegate {
            required property var modelData
            width: list.width
            contentItem: Column {
                spacing: 2
                Label {
                    text: modelData.name + " " + modelData.version
                    font.pixelSize: 15
                    color: Colors.text
                }
                Label {
                    text: modelData.license
                    font.pixelSize: 13
                    color: Colors.secondaryText
                }
            }
            onClicked: Navigator.pushNamed("/licensetext",
                                           { componentName: modelData.name,
                                             licenseText: AppInfo.licenseText(modelData.file) })
        }
    }
}
