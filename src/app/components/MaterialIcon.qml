import QtQuick
import Dravnel

// A Material Design icon drawn from the icon font, by its name ("file_open").
Text {
    property string name
    property real size: 24

    text: MaterialIcons.glyph(name)
    font.family: MaterialIcons.fontFamily
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
}
