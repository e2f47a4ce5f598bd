import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Dravnel

// The home shell: top bar, side menu, Help button, and the home screen for the window's width.
AppPage {
    id: shell
    objectName: "appShell"

    readonly property alias homeScreen: home.item
    readonly property alias sideMenu: menu
    readonly property alias helpDialog: help

    function openSideMenu() { menu.open() }
    function showHelp() { help.open() }

    header: TopBar {
        objectName: "shellTopBar"
        title: "Dravnel"
        leading: TopBar.Menu
        onLeadingClicked: menu.open()
    }

    Loader {
        id: home
        anchors.fill: parent
        sourceComponent: shell.wide ? wideHome : mobileHome
    }
    Component {
        id: mobileHome
        MobileHome { windowWidth: shell.width; windowHeight: shell.height }
    }
    Component {
        id: wideHome
        WidescreenHome { windowWidth: shell.width; windowHeight: shell.height }
    }

    Button {
        id: helpButton
        objectName: "helpButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: 56
        leftPadding: 16
        rightPadding: 20
        background: Rectangle {
            radius: height / 2
            color: Colors.helpButton
            border.color: Colors.dark ? "#37474F" : "#E0E0E0"
            Behavior on color { ColorAnimation { duration: Colors.themeAnimation } }
            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 3
                anchors.bottomMargin: -3
                radius: parent.radius
                color: "#33000000"
            }
        }
        contentItem: Row {
            spacing: 8
            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "help"
                color: Colors.helpButtonText
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Help"
                color: Colors.helpButtonText
                font.pixelSize: 14
                font.weight: Font.Medium
            }
        }
        onClicked: help.open()
    }

    HelpDialog { id: help }

    SideMenu {
        id: menu
        windowHeight: shell.height
    }
}
