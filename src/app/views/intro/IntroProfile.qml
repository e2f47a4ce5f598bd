import QtQuick
import QtQuick.Controls
import Dravnel

// Introduction page 3: pick an avatar; the user name field goes into `fieldSlot`.
Item {
    id: page
    property real windowWidth: width
    property real windowHeight: height
    property int markedAvatar: 0
    readonly property alias fieldSlot: slot
    signal avatarTapped(int number)

    Column {
        anchors.centerIn: parent
        spacing: 16

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "One last step, Select avatar"
            font.bold: true
            font.pixelSize: 20
            color: Colors.text
        }

        AvatarGrid {
            anchors.horizontalCenter: parent.horizontalCenter
            areaWidth: page.windowHeight / 2.4
            areaHeight: page.windowHeight / 2.2
            spacing: 8
            markedAvatar: page.markedAvatar
            outlineMarked: true
            // A white check, on the accent colour so that it shows on either card.
            markColor: Colors.accent
            checkColor: "white"
            pictureMargin: 6
            onAvatarTapped: (number) => page.avatarTapped(number)
        }

        Item {
            id: slot
            width: page.windowWidth / 1.4
            height: 56
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
