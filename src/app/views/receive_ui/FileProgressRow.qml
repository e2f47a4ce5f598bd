import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dravnel

// One file of a transfer on the Progress page: its icon and name, its progress, its status with
// the time left while it downloads, and cancel, restart or a done mark. A click anywhere else on
// the card opens the file.
RaisedCard {
    id: row
    required property int index
    required property string name
    required property string iconKind
    required property string iconSource
    required property string iconTint
    required property real percentage
    required property int fileStatus
    required property string statusText
    required property bool isCancelled
    required property bool isReceived
    // False for a file beyond the announced count: it shows no control.
    property bool hasState: true

    // The page's width measure w; rows are w + 60 wide.
    property real pageWidth: 400
    property bool wide: true
    property string estimatedTime
    readonly property bool downloading: fileStatus === FileProgressModel.Downloading
    // "restart", "done", "cancel" or "": the control at the end of the row.
    readonly property string control: !hasState ? "" : isCancelled ? "restart"
                                                     : isReceived ? "done" : "cancel"

    signal cancelRequested
    signal restartRequested
    signal openRequested

    width: pageWidth + 60
    height: 100
    radius: 16
    padding: 10
    leftPadding: 16

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.openRequested()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 14

        FileTypeIcon {
            Layout.alignment: Qt.AlignVCenter
            kind: row.iconKind
            source: row.iconSource
            tint: row.iconTint
        }

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter

            Label {
                objectName: "fileName"
                width: Math.min(row.pageWidth / 1.4, parent.width)
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: row.wide ? 16 : 14
                color: Colors.text
            }
            // The line sits at height 24 of its 48-pixel box; only its band is laid out here.
            Item {
                width: parent.width
                height: 26
                ProgressLine {
                    objectName: "progressLine"
                    x: -5 // its round start dot lines up with the text
                    y: 13 - 24
                    length: (row.pageWidth - 80) * row.percentage / 100
                }
            }
            Row {
                width: parent.width
                spacing: 12
                Label {
                    objectName: "statusText"
                    text: row.statusText
                    textFormat: Text.PlainText
                    font.pixelSize: row.wide ? 16 : 12.5
                    color: Colors.secondaryText
                }
                Label {
                    objectName: "estimate"
                    visible: row.downloading
                    width: parent.width - parent.children[0].width - parent.spacing
                    text: row.estimatedTime
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: row.wide ? 16 : 12.5
                    color: Colors.secondaryText
                }
            }
        }

        ToolButton {
            objectName: "restartButton"
            visible: row.control === "restart"
            Layout.alignment: Qt.AlignVCenter
            text: "Restart"
            display: AbstractButton.IconOnly
            contentItem: MaterialIcon { name: "refresh"; color: Colors.text }
            Accessible.name: text
            ToolTip.text: text
            ToolTip.visible: hovered
            onClicked: row.restartRequested()
        }
        SvgIcon {
            objectName: "doneMark"
            visible: row.control === "done"
            Layout.alignment: Qt.AlignVCenter
            Layout.margins: 8
            asset: "assets/icons/right_mark.svg"
            color: "#4CAF50"
        }
        ToolButton {
            objectName: "cancelButton"
            visible: row.control === "cancel"
            Layout.alignment: Qt.AlignVCenter
            text: "Cancel receive"
            display: AbstractButton.IconOnly
            contentItem: MaterialIcon { name: "cancel"; color: Colors.text }
            Accessible.name: text
            ToolTip.text: text
            ToolTip.visible: hovered
            onClicked: row.cancelRequested()
        }
    }
}
