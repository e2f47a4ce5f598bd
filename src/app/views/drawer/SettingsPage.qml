import QtQuick
import QtQuick.Controls
import Dravnel

// Placeholder until the Settings page is built; it already switches the theme.
PlaceholderPage {
    id: page
    objectName: "settingsPage"
    pageTitle: "Settings"

    Switch {
        objectName: "themeSwitch"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 24
        text: "Dark theme"
        checked: ThemeController.isDark
        onToggled: {
            if (checked)
                ThemeController.setDark()
            else
                ThemeController.setLight()
            AppData.setBoolPreference("isDarkTheme", checked)
        }
    }
}
