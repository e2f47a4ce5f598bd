import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Dravnel

// The side menu of the home shell: the user's avatar and name, then History, Settings, Licenses,
// Privacy policy and About, and the program's version at the bottom. Backspace closes it.
Drawer {
    id: menu
    objectName: "sideMenu"
    property real windowHeight: parent ? parent.height : 600

    width: Math.min(304, (parent ? parent.width : 400) * 0.85)
    height: parent ? parent.height : 0
    edge: Qt.LeftEdge
    focus: true
    Overlay.modal: Rectangle { color: "#80000000" }
    Material.background: Colors.dark ? "#232B30" : "white"

    onOpened: {
        Navigator.popupOpened(menu)
        keys.forceActiveFocus()
    }
    onClosed: Navigator.popupClosed(menu)

    function go(route) {
        close()
        Navigator.pushNamed(route)
    }

    FocusScope {
        id: keys
        objectName: "sideMenuKeys"
        anchors.fill: parent
        focus: true
        // Backspace alone goes back: here, it closes the menu.
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Backspace && event.modifiers === Qt.NoModifier) {
                if (menu.opened)
                    menu.close()
                event.accepted = true
            }
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0

            Item { Layout.preferredHeight: menu.windowHeight / 15 }

            Image {
                objectName: "sideMenuAvatar"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 90
                Layout.preferredHeight: 90
                source: AppData.avatarUrl
                sourceSize: Qt.size(180, 180)
                fillMode: Image.PreserveAspectFit
                mipmap: true
            }
            Label {
                objectName: "sideMenuUsername"
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 12
                horizontalAlignment: Text.AlignHCenter
                text: AppData.username
                font.bold: true
                font.pixelSize: 16
                elide: Text.ElideRight
                color: Colors.text
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 2
                color: Colors.dark ? "#3C474D" : "#E0E0E0"
            }

            SideMenuEntry {
                objectName: "historyEntry"
                text: "History"
                svgAsset: "assets/unicons/history.svg"
                onClicked: menu.go("/history")
            }
            SideMenuEntry {
                objectName: "settingsEntry"
                text: "Settings"
                materialIcon: "settings"
                onClicked: menu.go("/settings")
            }
            SideMenuEntry {
                objectName: "licensesEntry"
                text: "Licenses"
                svgAsset: "assets/icons/licenses.svg"
                onClicked: menu.go("/licenses")
            }
            SideMenuEntry {
                objectName: "privacyEntry"
                text: "Privacy policy"
                materialIcon: "privacy_tip"
                onClicked: AppInfo.openUrl(AppInfo.privacyPolicyUrl)
            }
            SideMenuEntry {
                objectName: "aboutEntry"
                text: "About"
                svgAsset: "assets/unicons/info-circle.svg"
                onClicked: menu.go("/about")
            }
        }

        Row {
            objectName: "versionRow"
            anchors.right: parent.right
            anchors.rightMargin: 5
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18
            spacing: 8
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                source: "qrc:/assets/images/icon.png"
                sourceSize: Qt.size(60, 60)
                mipmap: true
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Dravnel v " + AppInfo.version
                font.bold: true
                color: Colors.text
            }
        }
    }
}
