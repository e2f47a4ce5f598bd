import QtQuick
import QtQuick.Controls
import Dravnel

// The save folder, the theme switch and the way to the Profile page. A wide window shows the
// rows on a centred panel 1/1.4 of its width (grey in dark mode); a narrow one at full width.
AppPage {
    id: page
    objectName: "settingsPage"
    readonly property alias model: settings

    SettingsPageModel { id: settings }

    // The page is built again on a theme change, which reads the save folder afresh.
    Connections {
        target: ThemeController
        function onIsDarkChanged() { settings.reload() }
    }

    header: TopBar { title: "Settings" }

    Rectangle {
        id: panel
        objectName: "settingsPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: page.wide ? page.width / 1.4 : page.width
        color: page.wide && Colors.dark ? "#212121" : "transparent"

        Flickable {
            anchors.fill: parent
            contentHeight: rows.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: rows
                width: parent.width

                SettingsRow {
                    objectName: "savePathRow"
                    width: rows.width
                    title: "Save path"
                    subtitle: settings.saveDirectory !== "" ? settings.saveDirectoryText
                                                            : "No folder to save into"
                    ToolButton {
                        objectName: "editPathButton"
                        Accessible.name: "Edit path"
                        enabled: !settings.choosingFolder
                        contentItem: MaterialIcon {
                            name: "edit"
                            size: page.wide ? 38 : 24
                            color: Colors.menuIcon
                        }
                        onClicked: settings.chooseFolder()
                    }
                }
                SettingsRow {
                    objectName: "shareAddressRow"
                    width: rows.width
                    title: "Share on address"
                    // Its edge 16 pixels in, where the other rows' icons end.
                    Item {
                        implicitWidth: addressBox.implicitWidth + 8
                        implicitHeight: addressBox.implicitHeight
                        ComboBox {
                            id: addressBox
                            objectName: "shareAddressBox"
                            model: settings.shareAddressChoices
                            currentIndex: settings.shareAddressIndex
                            implicitContentWidthPolicy: ComboBox.WidestText
                            onActivated: (index) => settings.chooseShareAddress(index)
                        }
                    }
                }
                SettingsRow {
                    objectName: "themeRow"
                    width: rows.width
                    title: "Toggle theme"
                    Switch {
                        objectName: "themeSwitch"
                        checked: settings.isDarkTheme
                        // Toggles on the stored flag, whatever position it was dragged to.
                        onToggled: {
                            settings.toggleTheme()
                            checked = Qt.binding(() => settings.isDarkTheme)
                        }
                    }
                }
                SettingsRow {
                    objectName: "editProfileRow"
                    width: rows.width
                    title: "Edit profile"
                    ToolButton {
                        objectName: "editProfileButton"
                        Accessible.name: "Edit profile"
                        contentItem: SvgIcon {
                            size: page.wide ? 30 : 24
                            asset: "assets/icons/profile_edit.svg"
                            color: Colors.dark ? "white" : "black"
                        }
                        onClicked: Navigator.pushNamed("/profile")
                    }
                }
            }
        }
    }
}
