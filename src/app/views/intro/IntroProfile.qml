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

        Grid {
            id: grid
            objectName: "avatarGrid"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property real areaWidth: page.windowHeight / 2.4
            readonly property real areaHeight: page.windowHeight / 2.2
            columns: 2
            spacing: 8
            // Cells are 1.2 times as wide as high, two per row, within the area.
            readonly property real cellWidth: Math.min((areaWidth - spacing) / 2,
                                                       1.2 * (areaHeight - spacing) / 2)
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
                    onClicked: page.avatarTapped(number)

                    background: Rectangle {
                        radius: 10
                        color: Colors.card
                        border.width: page.markedAvatar === cell.number ? 2 : 0
                        border.color: Colors.accent
                    }
                    contentItem: Item {
                        Image {
                            anchors.fill: parent
                            anchors.margins: 6
                            source: "qrc:/" + AppData.avatarAsset(cell.number)
                            fillMode: Image.PreserveAspectFit
                            mipmap: true
                        }
                        SvgIcon {
                            objectName: "avatarMark" + cell.number
                            visible: page.markedAvatar === cell.number
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.topMargin: 5 - cell.topPadding
                            anchors.rightMargin: 5 - cell.rightPadding
                            size: 30
                            asset: "assets/icons/right_mark.svg"
                        }
                    }
                }
            }
        }

        Item {
            id: slot
            width: page.windowWidth / 1.4
            height: 56
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
