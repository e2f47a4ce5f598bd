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
        MobileHome { windowWidth: shell.width; windowHeight: shell.height; page: shell }
    }
    Component {
        id: wideHome
        WidescreenHome { windowWidth: shell.width; windowHeight: shell.height; page: shell }
    }

    // Moves up out of a snack bar's way, as the other pages' floating buttons do.
    ExtendedFloatingButton {
        id: helpButton
        objectName: "helpButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        materialIcon: "help"
        text: "Help"
        fill: Colors.helpButton
        ink: Colors.helpButtonText
        outline: Colors.dark ? "#37474F" : "#E0E0E0"
        onClicked: help.open()
    }

    HelpDialog { id: help }

    SideMenu {
        id: menu
        windowHeight: shell.height
    }
}
