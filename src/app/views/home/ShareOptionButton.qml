import QtQuick
import QtQuick.Controls
import Dravnel

// A button of the share options sheet: rounded by 15, green in dark mode and blue in light mode,
// with a black icon.
AbstractButton {
    id: button
    property string iconName

    implicitWidth: row.implicitWidth + 48
    implicitHeight: 48
    hoverEnabled: true

    background: Rectangle {
        radius: 15
        color: Colors.optionButton
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "black"
            opacity: button.down ? 0.15 : button.hovered ? 0.06 : 0
        }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 10
            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                color: "black"
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: "black"
                font.pixelSize: 16
                font.weight: Font.Medium
            }
        }
    }
}
