import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dravnel

// An address a person types elsewhere: on one line, selectable, with a Copy button beside it.
// A long address is cut in its middle rather than wrapped; the whole of it is still copied.
RowLayout {
    id: row
    property string address
    property real fontSize: 16
    property color textColor: Colors.text

    spacing: 4

    TextInput {
        id: field
        objectName: "addressText"
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        text: row.address
        readOnly: true
        selectByMouse: true
        persistentSelection: false
        clip: true
        font.pixelSize: row.fontSize
        font.family: "monospace"
        color: row.textColor
        selectionColor: Colors.accent
        selectedTextColor: "white"
        verticalAlignment: TextInput.AlignVCenter
        Accessible.role: Accessible.EditableText
        Accessible.name: qsTr("Address")
        Accessible.readOnly: true
    }
    ToolButton {
        objectName: "copyAddressButton"
        text: qsTr("Copy")
        // A plain Row: a layout as a control's content item is resized from inside its own
        // layout pass, which Qt 6.4 does not survive.
        contentItem: Row {
            spacing: 6
            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "content_copy"
                size: 18
                color: row.textColor
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Copy")
                font.pixelSize: 14
                color: row.textColor
            }
        }
        Accessible.name: qsTr("Copy the address")
        ToolTip.text: qsTr("Copy the address")
        ToolTip.visible: hovered
        ToolTip.delay: 600
        onClicked: {
            Clipboard.setText(row.address)
            SnackBar.showPlainSnackBar(qsTr("Copied to clipboard"))
        }
    }
}
