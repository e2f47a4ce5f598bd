import QtQuick
import QtQuick.Controls
import Dravnel

// Change the avatar and the user name. A tapped avatar is stored at once; "Done" stores the
// typed name (a blank one keeps the old) and rebuilds the home shell. Leaving with the back
// button keeps the avatar and drops the typed name.
AppPage {
    id: page
    objectName: "editProfilePage"
    // The avatar tapped on this page (1 to 4), 0 before any tap: none is marked at first.
    property int markedAvatar: 0
    readonly property real gridWidth: wide ? width / 2.6 : width - 20

    function chooseAvatar(number) {
        markedAvatar = number
        AppData.avatarPath = AppData.avatarAsset(number)
    }

    function done() {
        AppData.setUsernameIfNotBlank(nameField.text)
        Navigator.clearAndOpenHome()
    }

    header: TopBar { title: "Edit your profile" }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.height + 112)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(16, (page.height - page.header.height - height - 88) / 2)
            spacing: 16

            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Select avatar by tapping"
                font.bold: true
                font.pixelSize: 16
                color: Colors.text
            }

            AvatarGrid {
                anchors.horizontalCenter: parent.horizontalCenter
                areaWidth: page.gridWidth
                spacing: 10
                markedAvatar: page.markedAvatar
                markSize: 40
                markColor: "#80F284"
                doubleResolution: true
                onAvatarTapped: (number) => page.chooseAvatar(number)
            }

            TextField {
                id: nameField
                objectName: "usernameField"
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.gridWidth
                placeholderText: "Edit your username here"
                maximumLength: AppData.usernameMaxLength
                color: Colors.text
            }
        }
    }

    ExtendedFloatingButton {
        objectName: "doneButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        materialIcon: "done"
        text: "Done"
        onClicked: page.done()
    }
}
