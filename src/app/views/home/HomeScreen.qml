import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dravnel

// What both home layouts share: the Share and Receive cards, the share options sheet, the
// "Share text" dialog, the waiting view while a file share is prepared and the drop target for
// files dragged onto the window. MobileHome and WidescreenHome only set the sizes.
Item {
    id: screen

    property real windowWidth: width
    property real windowHeight: height
    // The page that holds this screen: the options sheet rises over all of it, and goes under
    // the pages pushed on top of it.
    property Item page: screen

    // Layout, set by the two layouts.
    property bool sideBySide: false
    property real cardSpacing: 32
    property real animationWidth: windowWidth / 1.6
    property real animationHeight: windowHeight / 6
    property real cardLabelSize: 14
    property real cardRadius: 24
    property real waitingAnimationSize: 100
    property real waitingTextSize: 18
    property real optionMinimumWidth: windowWidth / 2
    property int textLines: 4
    property real textFieldWidth: windowWidth / 1.2
    property real actionTextSize: 12

    // True while a file share is being prepared.
    property bool isLoading: false
    // The files are chosen and being gathered: the file dialog is no longer open.
    readonly property bool fetching: isLoading && !FilePicker.picking
    // The text of the "Share text" dialog, kept while this screen lives.
    readonly property alias textController: textDialog.text

    readonly property alias dropTarget: drop
    readonly property alias shareOptions: options
    readonly property alias shareTextDialog: textDialog

    function openShareOptions() { options.open() }
    function openShareText() { textDialog.open() }

    function shareFolder() {
        FilePicker.chooseFolderNext()
        shareFiles()
    }

    function shareFiles() {
        isLoading = true
        Sender.handleSharing([], false, function() {
            if (screen)
                screen.isLoading = false
        })
    }

    function shareText() {
        Sender.sharedText = textDialog.text
        Sender.handleSharing([], true)
    }

    GridLayout {
        objectName: "homeCards"
        anchors.centerIn: parent
        visible: !screen.fetching
        columns: screen.sideBySide ? 2 : 1
        columnSpacing: screen.cardSpacing
        rowSpacing: screen.cardSpacing

        HomeCard {
            objectName: "shareCard"
            label: "Share"
            animationAsset: "assets/lottie/rocket-send.json"
            animationWidth: screen.animationWidth
            animationHeight: screen.animationHeight
            labelSize: screen.cardLabelSize
            radius: screen.cardRadius
            onClicked: options.open()
        }
        HomeCard {
            objectName: "receiveCard"
            label: "Receive"
            animationAsset: "assets/lottie/receive-file.json"
            animationWidth: screen.animationWidth
            animationHeight: screen.animationHeight
            labelSize: screen.cardLabelSize
            radius: screen.cardRadius
            onClicked: Navigator.pushNamed("/receivepage")
        }
    }

    Column {
        objectName: "waitingView"
        anchors.centerIn: parent
        visible: screen.fetching
        spacing: 12
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: screen.windowWidth / 4
            height: screen.windowHeight / 4
            LottieView {
                anchors.centerIn: parent
                width: screen.waitingAnimationSize
                height: screen.waitingAnimationSize
                asset: "assets/lottie/setting_up.json"
                running: screen.fetching
            }
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Please wait, file(s) are being fetched"
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: screen.waitingTextSize
            color: Colors.text
        }
    }

    Label {
        objectName: "dropHint"
        visible: !screen.fetching
        anchors.bottom: parent.bottom
        // Above the Help button where the window is too narrow for both side by side.
        anchors.bottomMargin: parent.width < 720 ? 88 : 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, parent.width - 32)
        text: qsTr("Files and folders dropped here are shared too")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Colors.secondaryText
    }

    // Files dragged onto the home screen are shared as if picked in the file dialog.
    DropArea {
        id: drop
        objectName: "fileDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => drag.accepted = drag.hasUrls
        onDropped: drop => {
            if (!drop.hasUrls)
                return
            drop.accept(Qt.CopyAction)
            if (Sender.shareDroppedFiles(drop.urls) === 0)
                SnackBar.showSnackBar("No file chosen")
        }

        Rectangle {
            objectName: "dropTarget"
            anchors.fill: parent
            anchors.margins: 16
            visible: drop.containsDrag
            radius: 24
            color: Qt.rgba(Colors.accent.r, Colors.accent.g, Colors.accent.b, 0.15)
            border.width: 3
            border.color: Colors.accent

            Column {
                anchors.centerIn: parent
                spacing: 12
                MaterialIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "file_open"
                    size: 64
                    color: Colors.accent
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Drop files or folders here to share them"
                    font.pixelSize: 20
                    font.bold: true
                    color: Colors.text
                }
            }
        }
    }

    ShareOptionsSheet {
        id: options
        parent: screen.page
        covered: screen.page.StackView.status !== StackView.Active
        minimumButtonWidth: screen.optionMinimumWidth
        onFilesChosen: screen.shareFiles()
        onFolderChosen: screen.shareFolder()
        onTextChosen: textDialog.open()
    }

    ShareTextDialog {
        id: textDialog
        lines: screen.textLines
        fieldWidth: screen.textFieldWidth
        actionTextSize: screen.actionTextSize
        onSend: screen.shareText()
    }
}
