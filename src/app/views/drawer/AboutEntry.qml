import QtQuick
import QtQuick.Controls
import Dravnel

// One entry of the About page: an icon (a Material icon or an SVG) in its colour, a title and
// an optional subtitle.
ItemDelegate {
    id: entry
    property string materialIcon
    property string svgAsset
    property color iconColor
    property string subtitle

    leftPadding: 20
    rightPadding: 16
    height: subtitle !== "" ? 72 : 56
    contentItem: Row {
        spacing: 28
        Item {
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            MaterialIcon {
                visible: entry.materialIcon !== ""
                name: entry.materialIcon || "info"
                color: entry.iconColor
            }
            SvgIcon {
                visible: entry.svgAsset !== ""
                asset: entry.svgAsset
                color: entry.iconColor
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24 - parent.spacing
            spacing: 2
            Label {
                width: parent.width
                text: entry.text
                font.pixelSize: 16
                color: Colors.text
                elide: Text.ElideRight
            }
            Label {
                objectName: "subtitle"
                width: parent.width
                visible: entry.subtitle !== ""
                text: entry.subtitle
                font.pixelSize: 13
                color: Colors.secondaryText
                elide: Text.ElideRight
            }
        }
    }
}
