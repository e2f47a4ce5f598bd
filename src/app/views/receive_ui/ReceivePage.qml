import QtQuick
import QtQuick.Controls
import Dravnel

// Finds the senders on the local networks, lists them, and asks the chosen one for access;
// once it approves, the Progress page takes over. Every full redraw (opening, re-scan, a new
// window size, a new theme) scans again. Backspace closes the page.
AppPage {
    id: page
    objectName: "receivePage"

    // The page fills the window, its top bar included.
    readonly property real windowHeight: height
    readonly property alias model: receiveModel
    // Size changes count once the page is in place.
    property bool shown: false
    readonly property bool onTop: StackView.status === StackView.Active
    // A redraw asked for while another page covered this one (no scan runs behind the
    // Progress page); it happens when this page is on top again.
    property bool redrawMissed: false

    ReceivePageModel {
        id: receiveModel
        // An approval that comes while the page is being left opens nothing.
        onAccessGranted: (sender, code, type) => {
            if (page.onTop)
                Navigator.pushNamed("/progress", { senderModel: sender, code: code, type: type })
        }
    }
    Component.onCompleted: receiveModel.rescan()
    StackView.onActivated: {
        shown = true
        if (redrawMissed) {
            redrawMissed = false
            receiveModel.rescan()
        }
        // Keys go to this page, not to a field of the page below.
        forceActiveFocus()
    }
    function sizeChanged() {
        if (!shown)
            return
        if (onTop)
            receiveModel.windowResized()
        else
            redrawMissed = true
    }
    onWidthChanged: sizeChanged()
    onHeightChanged: sizeChanged()

    Connections {
        target: ThemeController
        function onIsDarkChanged() {
            if (page.onTop)
                receiveModel.rescan(true)
            else
                page.redrawMissed = true
        }
    }

    // Backspace alone goes back, wherever the keyboard focus is on this page.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Backspace && event.modifiers === Qt.NoModifier) {
            event.accepted = true
            Navigator.pop()
        }
    }

    header: TopBar {
        title: "Scan"
        trailing: [
            ToolButton {
                objectName: "receiveFromBrowserButton"
                Accessible.name: "Receive from a browser"
                ToolTip.text: Accessible.name
                ToolTip.visible: hovered
                contentItem: MaterialIcon { name: "qr_code"; color: "white" }
                onClicked: page.openBrowserDialog()
            },
            ToolButton {
                objectName: "connectByAddressButton"
                Accessible.name: qsTr("Connect by address")
                ToolTip.text: qsTr("Connect by address")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                contentItem: MaterialIcon { name: "lan"; color: "white" }
                onClicked: page.openConnectDialog()
            }
        ]
    }

    // "Receive from a browser": the upload page runs while its dialog is open.
    property BrowserReceiveDialog browserDialog: null
    // Closing the window asks this first while the upload page runs.
    readonly property string busyQuestion: browserDialog ? qsTr("Stop receiving and quit?") : ""
    readonly property string busyExplanation: qsTr("Browsers will no longer reach the upload page.")
    function openBrowserDialog() {
        const dialog = browserDialogComponent.createObject(page)
        dialog.closed.connect(() => {
            if (page.browserDialog === dialog)
                page.browserDialog = null
            dialog.destroy()
        })
        page.browserDialog = dialog
        dialog.open()
    }
    Component {
        id: browserDialogComponent
        BrowserReceiveDialog {}
    }

    // "Connect by address", while it is open.
    property ConnectAddressDialog connectDialog: null
    function openConnectDialog() {
        const dialog = connectDialogComponent.createObject(page, { model: receiveModel })
        dialog.closed.connect(() => {
            if (page.connectDialog === dialog)
                page.connectDialog = null
            dialog.destroy(1000)
        })
        page.connectDialog = dialog
        dialog.open()
    }
    Component {
        id: connectDialogComponent
        ConnectAddressDialog {}
    }

    // Scanning.
    LottieView {
        objectName: "searchingView"
        visible: receiveModel.view === ReceivePageModel.Scanning
        running: visible
        anchors.centerIn: parent
        width: Math.min(page.width, page.height) / 1.6
        height: width
        asset: "assets/lottie/searching.json"
    }

    // Nothing found: why, and what the scan saw, scrolling when the window is low; the two ways
    // on (scan again, connect by address) stay in view below.
    Item {
        id: emptyView
        objectName: "emptyView"
        visible: receiveModel.view === ReceivePageModel.Empty
        anchors.fill: parent
        // One width for the cards, so their texts line up.
        readonly property real cardWidth: page.wide ? Math.max(page.width / 2.4, Math.min(560, page.width - 64))
                                                    : page.width - 20

        Flickable {
            id: emptyScroller
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: emptyActions.top
            contentHeight: Math.max(height, emptyColumn.height)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: emptyColumn
                width: parent.width
                y: Math.max(0, (emptyScroller.height - height) / 2)
                spacing: 12
                topPadding: 8
                bottomPadding: 12

                LottieView {
                    anchors.horizontalCenter: parent.horizontalCenter
                    // Smaller in a low window, so that the words come first.
                    width: page.height < 800 ? 140 : 200
                    height: width
                    asset: "assets/lottie/sender_not_found.json"
                    running: receiveModel.view === ReceivePageModel.Empty
                }
                RaisedCard {
                    objectName: "errorCard"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: emptyView.cardWidth
                    radius: 20
                    padding: 20
                    Label {
                        objectName: "errorText"
                        width: parent.width
                        text: receiveModel.errorString
                        font.bold: true
                        font.pixelSize: page.wide ? 20 : 16
                        horizontalAlignment: Text.AlignJustify
                        wrapMode: Text.Wrap
                        color: Colors.text
                    }
                }
                // What the scan saw, so the user can tell a firewall from a wrong network.
                RaisedCard {
                    objectName: "diagnosticsCard"
                    visible: receiveModel.diagnostics !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: emptyView.cardWidth
                    radius: 20
                    padding: 20
                    elevation: 1
                    Label {
                        objectName: "scanDiagnostics"
                        width: parent.width
                        text: receiveModel.diagnostics
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        color: Colors.text
                    }
                }
            }
        }

        Rectangle {
            id: emptyActions
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: actionRow.implicitHeight + 16
            color: Colors.pageBackground
            Rectangle {
                width: parent.width
                height: 1
                color: Colors.dark ? "#33FFFFFF" : "#1F000000"
                visible: emptyScroller.contentHeight > emptyScroller.height
            }
            Row {
                id: actionRow
                anchors.centerIn: parent
                spacing: 12
                Button {
                    objectName: "rescanButton"
                    text: qsTr("Re-Scan")
                    flat: true
                    font.capitalization: Font.MixedCase
                    font.bold: true
                    contentItem: Row {
                        spacing: 8
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "refresh"
                            size: 24
                            color: Colors.text
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Re-Scan")
                            font.bold: true
                            font.pixelSize: 15
                            color: Colors.text
                        }
                    }
                    Accessible.name: "Re-scan"
                    onClicked: receiveModel.rescan()
                }
                Button {
                    objectName: "connectByAddressEmpty"
                    text: qsTr("Connect by address")
                    highlighted: true
                    font.capitalization: Font.MixedCase
                    onClicked: page.openConnectDialog()
                }
            }
        }
    }

    // Waiting for the sender's approval, which may take as long as the sender's user likes:
    // a sign that the request is alive, and a way to give it up.
    Flickable {
        objectName: "waitingView"
        visible: receiveModel.view === ReceivePageModel.Waiting
        anchors.fill: parent
        contentHeight: waitingColumn.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: waitingColumn
            width: parent.width
            topPadding: Math.max(0, page.windowHeight / 2 - 80)
            bottomPadding: 24
            spacing: 16

            Label {
                objectName: "waitingText"
                readonly property string message: "Waiting for sender to approve,ask sender to approve !"
                width: parent.width
                leftPadding: 16
                rightPadding: 16
                // The blank before the "!" does not break: it never stands on a line alone.
                text: message.replace(" !", "\u00A0!")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.bold: true
                font.pixelSize: page.wide ? 18 : 16
                color: Colors.text
            }
            BusyIndicator {
                objectName: "waitingIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                running: receiveModel.view === ReceivePageModel.Waiting
            }
            RaisedCard {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, page.width - 32)
                radius: 16
                Label {
                    objectName: "saveFolderText"
                    width: Math.min(implicitWidth, page.width - 64)
                    text: receiveModel.saveFolderText
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.pixelSize: 14
                    color: Colors.text
                }
            }
            Button {
                objectName: "cancelWaitButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Cancel"
                flat: true
                highlighted: true
                font.capitalization: Font.MixedCase
                font.pixelSize: 15
                onClicked: receiveModel.cancelAccessRequest()
            }
        }
    }

    // The senders found.
    ListView {
        id: senderList
        objectName: "senderList"
        visible: receiveModel.view === ReceivePageModel.List
        anchors.fill: parent
        anchors.leftMargin: page.wide ? 120 : 0
        anchors.rightMargin: page.wide ? 120 : 0
        clip: true
        spacing: 16
        bottomMargin: 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: receiveModel.senders

        header: Label {
            width: senderList.width
            topPadding: 28
            bottomPadding: 16
            text: "Please select the 'sender' from the list"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: page.wide ? 18 : 16
            color: Colors.text
        }
        delegate: Item {
            id: slot
            required property int index
            required property string host
            required property string ip
            required property string os
            required property string filesText
            required property url avatarUrl
            width: senderList.width
            height: card.height

            SenderCard {
                id: card
                objectName: "senderCard" + slot.index
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.wide ? page.width / 2 : page.width / 1.25
                height: page.wide ? 200 : 128
                wide: page.wide
                index: slot.index
                host: slot.host
                ip: slot.ip
                os: slot.os
                filesText: slot.filesText
                avatarUrl: slot.avatarUrl
                onTapped: receiveModel.requestAccess(slot.index)
            }
        }
    }
}
