import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dravnel

// One entry of the side menu: an icon (a font glyph or an SVG) and its label.
ItemDelegate {
    id: entry
    property string materialIcon
    property string svgAsset

    Layout.fillWidth: true
    leftPadding: 20
    contentItem: Row {
        spacing: 28
        Item {
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            MaterialIcon {
                visible: entry.materialIcon !== ""
                name: entry.materialIcon || "settings"
                color: Colors.menuIcon
            }
            SvgIcon {
                visible: entry.svgAsset !== ""
                asset: entry.svgAsset
                color: Colors.menuIcon
            }
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: entry.text
            font.pixelSize: 15
            color: Colors.text
        }
    }
}
