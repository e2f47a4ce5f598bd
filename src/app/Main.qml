import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Dravnel

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1100
    height: 720
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: "Dravnel"
    color: Colors.pageBackground

    Material.theme: Colors.dark ? Material.Dark : Material.Light
    Material.primary: Colors.primary
    Material.accent: Colors.accent

    // Closing while something runs asks first (AppRoot.mayClose).
    onClosing: close => close.accepted = appRoot.mayClose()

    AppRoot {
        id: appRoot
        anchors.fill: parent
        onQuitConfirmed: window.close()
    }
}
