import QtQuick
import QtQuick.Controls
import Dravnel

// One sender found by a scan: its picture and its user name, address, system and what it
// shares. A tap asks it for access.
RaisedCard {
    id: card
    required property int index
    required property string host
    required property string ip
    required property string os
    required property string filesText
    required property url avatarUrl
    property bool wide: true
    readonly property bool defaultAvatar: avatarUrl.toString().startsWith("qrc:")

    signal tapped

    radius: 20
    color: Colors.dark ? "#050606" : "white"
    padding: 12

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }

    Row {
        id: content
        anchors.fill: parent
        spacing: 12
        // The text takes as much room as the picture when wide, twice as much when narrow.
        readonly property real share: (width - spacing) / (card.wide ? 2 : 3)

        Item {
            width: content.share
            height: parent.height
            Image {
                objectName: "avatar"
                anchors.centerIn: parent
                width: parent.width
                height: card.defaultAvatar ? 80 : parent.height
                source: card.avatarUrl
                fillMode: Image.PreserveAspectFit
                sourceSize.height: 160
                smooth: true
                mipmap: true
            }
        }
        Column {
            width: content.share * (card.wide ? 1 : 2)
            anchors.verticalCenter: parent.verticalCenter
            spacing: card.wide ? 6 : 2

            Label {
                objectName: "senderHost"
                width: parent.width
                text: card.host
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: card.wide ? 20 : 16
                elide: Text.ElideRight
                color: Colors.text
            }
            Label {
                width: parent.width
                text: card.ip + " ◉"
                textFormat: Text.PlainText
                font.pixelSize: card.wide ? 16 : 13
                elide: Text.ElideRight
                color: Colors.text
            }
            Label {
                width: parent.width
                text: card.os
                textFormat: Text.PlainText
                font.pixelSize: card.wide ? 16 : 13
                elide: Text.ElideRight
                color: Colors.text
            }
            Label {
                objectName: "senderFiles"
                width: parent.width
                text: card.filesText
                textFormat: Text.PlainText
                font.pixelSize: card.wide ? 16 : 13
                elide: Text.ElideRight
                color: Colors.text
            }
        }
    }
}
