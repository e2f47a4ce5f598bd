import QtQuick
import QtQuick.Controls
import Dravnel

// The four avatar pictures, two per row, each on a card 1.2 times as wide as high and as large as
// fits in `areaWidth` by `areaHeight`. The marked one (1 to 4, 0 for none) carries a check mark
// 5 logical pixels in from the card's top right corner.
Grid {
    id: grid
    objectName: "avatarGrid"

    property real areaWidth
    property real areaHeight: Infinity
    property int markedAvatar: 0
    property real markSize: 30
    // The mark is a disc with the check cut out: `markColor` tints the disc (transparent keeps
    // its own colour), `checkColor` fills the check (transparent shows the card through it).
    property color markColor: "transparent"
    property color checkColor: "transparent"
    // A marked card is also outlined in the accent colour.
    property bool outlineMarked: false
    property real pictureMargin: 8
    // Decode the pictures at twice the height they are shown at rather than at their own size.
    property bool doubleResolution: false

    signal avatarTapped(int number)

    readonly property real cellWidth: Math.min((areaWidth - spacing) / 2,
                                               1.2 * (areaHeight - spacing) / 2)
    readonly property real cellHeight: cellWidth / 1.2

    columns: 2

    Repeater {
        model: 4
        delegate: AbstractButton {
            id: cell
            required property int index
            readonly property int number: index + 1
            readonly property bool marked: grid.markedAvatar === number
            objectName: "avatar" + number
            width: grid.cellWidth
            height: grid.cellHeight
            onClicked: grid.avatarTapped(number)

            background: Rectangle {
                radius: 10
                color: Colors.card
                border.width: grid.outlineMarked && cell.marked ? 2 : 0
                border.color: Colors.accent
            }
            contentItem: Item {
                Image {
                    id: picture
                    anchors.fill: parent
                    anchors.margins: grid.pictureMargin
                    source: "qrc:/" + AppData.avatarAsset(cell.number)
                    fillMode: Image.PreserveAspectFit
                    mipmap: true
                    Binding on sourceSize.height {
                        when: grid.doubleResolution
                        value: 2 * picture.height
                    }
                }
                Rectangle {
                    objectName: "avatarCheck" + cell.number
                    visible: cell.marked && grid.checkColor.a > 0
                    anchors.centerIn: mark
                    // Inside the disc, over the whole check.
                    width: mark.width * 0.7
                    height: width
                    radius: width / 2
                    color: grid.checkColor
                }
                SvgIcon {
                    id: mark
                    objectName: "avatarMark" + cell.number
                    visible: cell.marked
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.topMargin: 5 - cell.topPadding
                    anchors.rightMargin: 5 - cell.rightPadding
                    size: grid.markSize
                    asset: "assets/icons/right_mark.svg"
                    color: grid.markColor
                }
            }
        }
    }
}
