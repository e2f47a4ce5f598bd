import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dravnel

// How receivers will see this sender: a heading and four rows (address, user, system, version),
// each an icon and a bold label with the value in italics. On a narrow page the labels end in
// " : ". `brightness` is "dark" for white text, "bright" for black.
//
// The labels' padding blanks only line the values up in a fixed-width font: the labels stand in a
// column as wide as the widest of them, so that the values (and the colons) line up in any font.
ColumnLayout {
    id: list
    property string ip
    property string username
    property string os
    property string version
    property bool wide: true
    property string brightness: "bright"

    readonly property color textColor: brightness === "dark" ? "white" : "black"
    readonly property real textSize: wide ? 16 : 13
    readonly property real iconSize: wide ? 24 : 18

    spacing: wide ? 8 : 2

    function padded(text, padTo) {
        let result = text
        while (result.length < padTo)
            result += " "
        return result
    }
    function label(text, padTo) {
        return list.wide ? padded(text, padTo) : padded(text, padTo) + " : "
    }

    readonly property real labelColumnWidth: {
        let widest = 0
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row)
                widest = Math.max(widest, row.nameWidth)
        }
        return Math.ceil(widest)
    }

    Component {
        id: svgIcon
        SvgIcon {
            size: list.iconSize
            asset: parent.icon.source
            color: parent.icon.color
        }
    }
    Component {
        id: materialIcon
        MaterialIcon {
            size: list.iconSize
            name: parent.icon.source
            color: parent.icon.color
        }
    }

    Label {
        objectName: "infoHeading"
        Layout.fillWidth: true
        text: " Receiver can discover you as,"
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: list.wide ? 20 : 16
        color: list.textColor
        elide: Text.ElideRight
    }

    Repeater {
        id: rows
        model: [
            { name: "ipRow", label: list.label("IP", 12), shown: list.padded("IP", 12), value: list.ip,
              icon: { kind: "svg", source: "assets/unicons/server-network.svg", color: "#1E88E5" } },
            { name: "userRow", label: list.label("User", 10), shown: list.padded("User", 10), value: list.username,
              icon: { kind: "svg", source: "assets/unicons/user.svg", color: list.textColor } },
            { name: "osRow", label: list.label("OS", 11), shown: list.padded("OS", 11), value: list.os, icon: SystemIcons.icon(list.os) },
            { name: "versionRow", label: list.label("Version", 0), shown: "Version", value: list.version,
              icon: { kind: "svg", source: "assets/unicons/info-circle.svg", color: list.textColor } },
        ]

        delegate: RowLayout {
            objectName: modelData.name
            readonly property string text: modelData.label + modelData.value
            readonly property real nameWidth: name.implicitWidth
            Layout.fillWidth: true
            spacing: 20

            Loader {
                Layout.preferredWidth: list.iconSize
                Layout.preferredHeight: list.iconSize
                readonly property var icon: modelData.icon
                sourceComponent: icon.kind === "svg" ? svgIcon : icon.kind === "material" ? materialIcon : null
            }
            Row {
                Label {
                    id: name
                    objectName: "infoLabel"
                    width: list.labelColumnWidth
                    // No-break blanks: trailing ordinary blanks would not take up room.
                    text: modelData.shown.replace(/ /g, "\u00a0")
                    font.bold: true
                    font.pixelSize: list.textSize
                    color: list.textColor
                }
                Label {
                    objectName: "infoColon"
                    visible: !list.wide
                    text: "\u00a0:\u00a0"
                    font.bold: true
                    font.pixelSize: list.textSize
                    color: list.textColor
                }
            }
            Label {
                objectName: "infoValue"
                Layout.fillWidth: true
                text: modelData.value
                textFormat: Text.PlainText
                font.italic: true
                font.pixelSize: list.textSize
                color: list.textColor
                elide: Text.ElideRight
            }
        }
    }
}
