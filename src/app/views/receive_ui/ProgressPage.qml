import QtQuick
import QtQuick.Controls
import Dravnel

// The receiver's screen for one transfer, opened once the sender approved: every file with its
// progress under a summary panel, or the received text with copy and export. Leaving asks first
// and goes home; downloads still running go on.
AppPage {
    id: page
    objectName: "progressPage"
    property var senderModel
    property var code: 0
    property string type: "file"

    // The width measure rows and panel are sized from.
    readonly property real pageWidth: wide ? width / 1.8 : width / 1.4
    readonly property alias model: progressModel
    readonly property alias alertDialog: alert
    readonly property alias willPopDialog: leaveDialog
    readonly property alias exportDialog: exportDialog
    readonly property string pageTitle: progressModel.isRawText
        ? (RawTextController.rawText === "" ? "Receiving" : "Received")
        : !PercentageController.isFinished ? " Receiving"
        : allReceived ? "Received"
        : progressModel.receivedCount + " of " + progressModel.filesCount + " received"
    // Every file arrived; a cancelled one that was never restarted makes the finish partial.
    readonly property bool allReceived: progressModel.receivedCount >= progressModel.filesCount

    // Closing the window asks this first while something is on its way.
    readonly property string busyQuestion: progressModel.running ? qsTr("Stop receiving and quit?") : ""
    readonly property string busyExplanation: qsTr("What has not arrived yet will not be received.")

    // Any request to close the page other than the title bar's back button asks here first,
    // while something is still on its way; once everything is here, it just leaves.
    function willPop() {
        if (progressModel.running)
            leaveDialog.open()
        else
            progressModel.leave()
    }

    ProgressPageModel {
        id: progressModel
        senderModel: page.senderModel
        code: page.code
        type: page.type
    }
    Component.onCompleted: progressModel.start()

    header: TopBar {
        title: page.pageTitle
        leading: TopBar.Ask
        onLeadingClicked: progressModel.running ? alert.open() : progressModel.leave()
    }

    // Files.
    BusyIndicator {
        objectName: "namesBusy"
        anchors.centerIn: parent
        visible: !progressModel.isRawText && progressModel.namesState === ProgressPageModel.Loading
        running: visible
    }
    RaisedCard {
        objectName: "namesFailed"
        anchors.centerIn: parent
        visible: !progressModel.isRawText && progressModel.namesState === ProgressPageModel.Failed
        radius: 20
        padding: 24
        Label {
            text: "Something went wrong"
            font.pixelSize: 18
            color: Colors.text
        }
    }
    ListView {
        id: fileList
        objectName: "fileList"
        anchors.fill: parent
        visible: !progressModel.isRawText && progressModel.namesState === ProgressPageModel.Ready
        clip: true
        spacing: 12
        topMargin: 16
        bottomMargin: 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: progressModel.rows

        header: Item {
            width: fileList.width
            height: dashboard.height + 16 + (finishedActions.visible ? finishedActions.height + 12 : 0)
            Dashboard {
                id: dashboard
                objectName: "dashboard"
                anchors.horizontalCenter: parent.horizontalCenter
                pageWidth: page.pageWidth
                timeTaken: progressModel.timeTaken
                receivedCount: progressModel.receivedCount
                filesCount: progressModel.filesCount
            }
            // Once everything is done: where the files are, and the way out.
            Row {
                id: finishedActions
                objectName: "finishedActions"
                visible: PercentageController.isFinished && !progressModel.running
                anchors.top: dashboard.bottom
                anchors.topMargin: 12
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Button {
                    objectName: "openFolderButton"
                    text: qsTr("Open folder")
                    font.capitalization: Font.MixedCase
                    onClicked: progressModel.openFolder()
                }
                Button {
                    objectName: "doneButton"
                    text: qsTr("Done")
                    highlighted: true
                    font.capitalization: Font.MixedCase
                    onClicked: progressModel.leave()
                }
            }
        }
        delegate: Item {
            id: slot
            required property int index
            required property var model
            width: fileList.width
            height: fileRow.height

            FileProgressRow {
                id: fileRow
                objectName: "fileRow" + slot.index
                anchors.horizontalCenter: parent.horizontalCenter
                index: slot.index
                name: slot.model.shownName
                iconKind: slot.model.iconKind
                iconSource: slot.model.iconSource
                iconTint: slot.model.iconTint
                percentage: slot.model.percentage
                fileStatus: slot.model.fileStatus
                statusText: slot.model.statusText
                isCancelled: slot.model.isCancelled
                isReceived: slot.model.isReceived
                hasState: slot.model.hasState
                pageWidth: page.pageWidth
                wide: page.wide
                estimatedTime: PercentageController.estimatedTime
                onCancelRequested: progressModel.cancel(slot.index)
                onRestartRequested: progressModel.restart(slot.index)
                onOpenRequested: progressModel.openFile(slot.index)
            }
        }
    }

    // A text.
    TextReceivedView {
        id: textView
        objectName: "textView"
        visible: progressModel.isRawText
        // Centred, but never under the Export button: in a low window it moves up.
        readonly property real buttonRoom: 16 + exportButton.height + 8
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(0, Math.min((parent.height - height) / 2, parent.height - buttonRoom - height))
        pageWidth: page.pageWidth
        breakpoint: page.breakpoint
        // The page fills the window, its top bar included.
        windowWidth: page.width
        windowHeight: page.height
        text: RawTextController.rawText
        onCopyRequested: selection => progressModel.copyText(selection)
    }
    ExtendedFloatingButton {
        id: exportButton
        objectName: "exportButton"
        visible: progressModel.isRawText && RawTextController.rawText !== ""
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        materialIcon: "download"
        text: "Export"
        onClicked: exportDialog.open()
    }

    // Keeps what was typed between openings, for the life of the page.
    ExportTextDialog {
        id: exportDialog
        onAccepted: progressModel.exportText(fileName)
    }

    ChoiceDialog {
        id: alert
        objectName: "progressAlertDialog"
        title: "Alert"
        text: "Make sure that transfer is completed !"
        rejectText: "Stay"
        acceptText: "Go back"
        onAccepted: progressModel.leave()
    }
    ChoiceDialog {
        id: leaveDialog
        objectName: "progressWillPopDialog"
        title: "Alert"
        text: "Make sure that download is completed !"
        rejectText: "Stay"
        acceptText: "Go back"
        onAccepted: progressModel.leave()
    }
}
