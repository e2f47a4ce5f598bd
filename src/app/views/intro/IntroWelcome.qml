import QtQuick
import QtQuick.Controls
import Dravnel

// Introduction page 1: the program's icon and what it is for.
Item {
    id: page
    property real textSize: 16

    Column {
        anchors.centerIn: parent
        spacing: 24
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 128
            height: 128
            source: "qrc:/assets/images/icon.png"
            sourceSize: Qt.size(256, 256)
            mipmap: true
        }
        IntroCard {
            windowWidth: page.width
            Column {
                anchors.centerIn: parent
                width: parent.width - 24
                spacing: 8
                MaterialIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "wifi_rounded"
                    size: 60
                    color: Colors.text
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: page.textSize
                    color: Colors.text
                    text: "Welcome to Dravnel ,\n Transfer files seamlessly across your devices.\n(No internet connection is required)"
                }
            }
        }
    }
}
