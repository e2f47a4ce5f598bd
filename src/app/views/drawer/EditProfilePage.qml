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

            Grid {
                id: grid
                objectName: "avatarGrid"
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 2
                spacing: 10
                // Two cells per row, each 1.2 times as wide as high.
                readonly property real cellWidth: (page.gridWidth - spacing) / 2
                readonly property real cellHeight: cellWidth / 1.2

                Repeater {
                    model: 4
                    delegate: AbstractButton {
                        id: cell
                        required property int index
                        readonly property int number: index + 1
                        objectName: "avatar" + number
                        width: grid.cellWidth
                        height: grid.cellHeight
                        onClicked: page.chooseAvatar(number)

                        background: Rectangle {
                            radius: 10
                            color: Colors.card
                        }
                        Image {
                            anchors.fill: parent
                            anchors.margins: 8
                            source: "qrc:/" + AppData.avatarAsset(cell.number)
                            sourceSize.height: 2 * height
                            fillMode: Image.PreserveAspectFit
                            mipmap: true
                        }
                        SvgIcon {
                            objectName: "avatarMark" + cell.number
                            visible: page.markedAvatar === cell.number
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.topMargin: 5
                            anchors.rightMargin: 5
                            size: 40
                            asset: "assets/icons/right_mark.svg"
                            color: "#80F284"
                        }
                    }
                }
            }

            TextField {
                id: nameField
                objectName: "usernameField"
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.gridWidth
                placeholderText: "Edit your username here"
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
