import QtQuick
import QtQuick.Controls
import Dravnel

// The base of every page: the theme's page background, which follows a theme switch, and the
// one width at which the layouts change.
Page {
    id: page

    // Pages wider than this many logical pixels take their wide layout.
    readonly property real breakpoint: 720
    readonly property bool wide: width > breakpoint
    // The widest a column of running text gets: about 80 characters of body text.
    readonly property real readableWidth: 760
    property color backgroundColor: Colors.pageBackground

    background: Rectangle {
        color: page.backgroundColor
        Behavior on color { ColorAnimation { duration: Colors.themeAnimation } }
    }
}
