import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dravnel

// One row of the Settings page: a title, an optional subtitle and a control at its end.
ItemDelegate {
    id: row
    property string title
    property string subtitle
    default property alias control: end.data

    hoverEnabled: false
    leftPadding: 16
    rightPadding: 8
    height: Math.max(56, content.implicitHeight + 16)

    contentItem: RowLayout {
        id: content
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: row.title
                font.pixelSize: 16
                color: Colors.text
                elide: Text.ElideRight
            }
            Label {
                objectName: "subtitle"
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                text: row.subtitle
                font.pixelSize: 13
                color: Colors.secondaryText
                wrapMode: Text.WrapAnywhere
            }
        }
        Item {
            id: end
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
