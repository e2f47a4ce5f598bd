pragma Singleton
import QtQuick
import Dravnel

// The colours the screens paint by the current theme mode.
QtObject {
    readonly property bool dark: ThemeController.isDark

    readonly property color blueAccent: "#448AFF"
    readonly property color lightBlueAccent: "#40C4FF"
    readonly property color blueGrey900: "#263238"
    readonly property color darkPage: "#1B2023"

    readonly property color pageBackground: dark ? darkPage : "white"
    readonly property color text: dark ? "white" : "#DE000000"
    readonly property color secondaryText: dark ? "#B3FFFFFF" : "#8A000000"
    readonly property color helpButton: dark ? blueGrey900 : "white"
    readonly property color helpButtonText: dark ? "white" : "black"
    readonly property color menuIcon: dark ? "white" : "black"
    readonly property color card: dark ? "#12171A" : "#F1F1F1"
    readonly property color optionButton: dark ? "#CD75FF7A" : "#2196F3"
    readonly property color introBackground: dark ? "black" : "white"
    readonly property color introBar: dark ? "#DE000000" : "white"
    readonly property color introDot: dark ? "#BDBDBD" : "black"
    readonly property color introCard: dark ? "#1E2326" : "white"
    readonly property color snackBar: blueGrey900

    // Material theme colours: deep purple with light blue in light mode, muted blue in dark mode.
    readonly property color primary: dark ? "#5C7C9E" : "#673AB7"
    readonly property color accent: dark ? "#8EACCB" : "#03A9F4"

    // Colour changes of a theme switch run this long.
    readonly property int themeAnimation: 200

    // Dialogs read "isDarkTheme" when they open, not the live mode.
    function dialogBackground() {
        return AppData.boolPreference("isDarkTheme", true) ? darkPage : "white"
    }
}
