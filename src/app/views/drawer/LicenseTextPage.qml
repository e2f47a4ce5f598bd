import QtQuick
import QtQuick.Controls
import Dravnel

// One component's licence text.
AppPage {
    id: page
    objectName: "licenseTextPage"
    property string componentName
    property string licenseText

    header: TopBar { title: page.componentName }

    ScrollView {
        // Lines of about 80 characters at most, centred in a wide window.
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, page.readableWidth)
        TextArea {
            readOnly: true
            selectByMouse: true
            wrapMode: TextArea.Wrap
            text: page.licenseText
            font.family: "monospace"
            font.pixelSize: 12
            color: Colors.text
            background: null
            padding: 16
        }
    }
}
