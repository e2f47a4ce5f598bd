import QtQuick
import QtQuick.Controls
import Dravnel

// The rounded card of the first two introduction pages.
Rectangle {
    property real windowWidth: 400
    width: windowWidth / 1.2
    height: 200
    radius: 12
    color: Colors.introCard
    border.color: Colors.dark ? "#2E3A40" : "#E0E0E0"
}
