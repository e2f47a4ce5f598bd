import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Shown instead of the program when start-up fails: what went wrong and which file.
ApplicationWindow {
    id: window
    objectName: "startupFailure"
    required property string message
    required property string details

    width: 640
    height: 340
    minimumWidth: 360
    minimumHeight: 200
    visible: true
    title: "Dravnel"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Label {
            text: "Dravnel could not start"
            font.pixelSize: 20
            font.bold: true
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            TextArea {
                readOnly: true
                selectByMouse: true
                wrapMode: TextArea.Wrap
                background: null
                text: window.message + (window.details ? "\n\n" + window.details : "")
            }
        }
        Button {
            Layout.alignment: Qt.AlignRight
            text: "Close"
            font.capitalization: Font.MixedCase
            onClicked: Qt.exit(1)
        }
    }
}
