import QtQuick
import QtQuick.Controls
import Dravnel

// The summary panel of a file transfer: the current, lowest and highest speed while it runs;
// a fire and the time the whole transfer took once it has finished with every file, how many
// of how many arrived (and the time) when some did not.
RaisedCard {
    id: panel
    // The Progress page's width measure (the window's width / 1.8 wide, / 1.4 narrow).
    property real pageWidth: 400
    // The time taken, as methods.formatTime writes it.
    property string timeTaken
    readonly property bool finished: PercentageController.isFinished
    readonly property string minText: "Min " + PercentageController.minSpeed.toFixed(2) + " mbps"
    readonly property string maxText: "Max " + PercentageController.maxSpeed.toFixed(2) + "  mbps"
    readonly property string timeTakenText: "Time taken, " + timeTaken
    // The files that arrived, of how many the transfer has.
    property int receivedCount: 0
    property int filesCount: 0
    readonly property bool allReceived: receivedCount >= filesCount
    readonly property string receivedText: receivedCount + " of " + filesCount
                                           + (filesCount === 1 ? " file" : " files") + " received"

    width: pageWidth + 60
    height: 180
    radius: 20
    padding: 12

    Column {
        objectName: "speedView"
        visible: !panel.finished
        anchors.centerIn: parent
        spacing: 2

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Current speed"
            font.pixelSize: 16
            color: Colors.secondaryText
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Label {
                objectName: "speedValue"
                text: PercentageController.speed.toFixed(2)
                font.pixelSize: 48
                font.bold: true
                color: Colors.text
            }
            Label {
                objectName: "speedUnit"
                anchors.baseline: parent.children[0].baseline
                text: " mbps"
                font.pixelSize: 20
                color: Colors.text
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 32
            Label {
                objectName: "minSpeed"
                text: panel.minText
                font.pixelSize: 15
                color: Colors.secondaryText
            }
            Label {
                objectName: "maxSpeed"
                text: panel.maxText
                font.pixelSize: 15
                color: Colors.secondaryText
            }
        }
    }

    Row {
        objectName: "finishedView"
        visible: panel.finished
        anchors.centerIn: parent
        spacing: 16

        LottieView {
            objectName: "fire"
            anchors.verticalCenter: parent.verticalCenter
            visible: panel.allReceived
            width: 130
            height: 130
            asset: "assets/lottie/fire.json"
            running: panel.finished && visible
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            // Without the fire the texts have the panel's whole width.
            readonly property real room: panel.availableWidth - (panel.allReceived ? 146 : 0)

            Label {
                objectName: "receivedCount"
                visible: !panel.allReceived
                width: Math.min(implicitWidth, parent.room)
                text: panel.receivedText
                font.pixelSize: 26
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 13
                font.bold: true
                color: Colors.text
            }
            Label {
                objectName: "timeTaken"
                width: Math.min(implicitWidth, parent.room)
                text: panel.timeTakenText
                // One line, smaller when narrow, rather than a lone "s" on a line of its own.
                font.pixelSize: panel.allReceived ? 20 : 16
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                font.bold: panel.allReceived
                color: panel.allReceived ? Colors.text : Colors.secondaryText
            }
        }
    }
}
