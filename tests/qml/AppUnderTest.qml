import QtQuick
import Dravnel

// The program's view tree as the window holds it, at a size the test chooses.
AppRoot {
    width: 1100
    height: 720

    readonly property Item page: navigator.currentItem
    readonly property string pageName: page ? page.objectName : ""
}
