import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Dravnel

// The top bar of the shell and the pages: blue grey in dark mode, a blue accent to light blue
// accent gradient in light mode; white title and icons. Buttons at the end of the title row go
// into `trailing`, a row under it (a tab bar) into `underTitle`.
ToolBar {
    id: bar
    property string title
    property bool boldTitle: true
    property real titleSize: 20

    // The button at the start of the title row.
    enum Leading {
        Back, // a back arrow that pops the page
        Ask,  // a back arrow that only emits leadingClicked: the page asks before it goes
        Menu, // the side-menu button, which emits leadingClicked
        None  // no button
    }
    property int leading: TopBar.Back
    signal leadingClicked
    property alias trailing: trailingRow.data
    property alias underTitle: bottomArea.data

    Material.foreground: "white"
    height: 56 + bottomArea.height
    background: Rectangle {
        color: Colors.blueGrey900
        Behavior on opacity { NumberAnimation { duration: Colors.themeAnimation } }
        Rectangle {
            anchors.fill: parent
            opacity: Colors.dark ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: Colors.themeAnimation } }
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Colors.blueAccent }
                GradientStop { position: 1; color: Colors.lightBlueAccent }
            }
        }
    }

    Row {
        id: titleRow
        anchors.left: parent.left
        anchors.right: trailingRow.left
        anchors.top: parent.top
        height: 56
        anchors.leftMargin: 4
        spacing: 8

        ToolButton {
            objectName: bar.leading === TopBar.Menu ? "menuButton" : "backButton"
            visible: bar.leading !== TopBar.None
            anchors.verticalCenter: parent.verticalCenter
            contentItem: MaterialIcon {
                name: bar.leading === TopBar.Menu ? "menu" : "arrow_back"
                color: "white"
            }
            onClicked: bar.leading === TopBar.Back ? Navigator.pop() : bar.leadingClicked()
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: bar.leading === TopBar.None ? 12 : 8
            text: bar.title
            color: "white"
            font.pixelSize: bar.titleSize
            font.bold: bar.boldTitle
            elide: Label.ElideRight
        }
    }

    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: titleRow.verticalCenter
    }

    Item {
        id: bottomArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleRow.bottom
        height: childrenRect.height
    }
}
