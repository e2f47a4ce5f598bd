import QtQuick
import Dravnel

// The progress bar of one file: a line 10 thick with rounded ends, at height 24, from x = 10 to
// x = 10 + length, in a two-colour gradient. At 0 only the round dot of its start shows.
Item {
    id: line
    property real length: 0
    property color startColor: Colors.blueAccent
    property color endColor: Colors.lightBlueAccent

    implicitWidth: Math.max(0, length) + 20
    implicitHeight: 48

    Rectangle {
        objectName: "progressStroke"
        // The round caps reach half the thickness beyond both ends.
        x: 10 - 5
        y: 24 - 5
        width: Math.max(0, line.length) + 10
        height: 10
        radius: 5
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: line.startColor }
            GradientStop { position: 1; color: line.endColor }
        }
    }
}
