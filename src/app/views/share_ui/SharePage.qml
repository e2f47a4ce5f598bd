import QtQuick
import QtQuick.Controls
import Dravnel

// What the sender sees while its server runs: the QR code of its address, the address to type
// with what is shared, its details and, from the first receiver's report on, every receiver's
// progress. Both ways out stop the share.
AppPage {
    id: page
    objectName: "sharePage"
    property bool isRawText: false

    readonly property alias model: shareModel
    readonly property alias alertDialog: alert
    readonly property alias willPopDialog: leaveDialog
    readonly property string readyMessage: isRawText
        ? "Your text is ready to be shared\nReceiver should be using Dravnel v1.0 or above in order to receive text"
        : (shareModel.hasMultipleFiles ? "Your files are ready to be shared" : "Your file is ready to be shared")
          + "\nAsk receiver to tap on receive button"

    // Closing the window asks this first: the share stops with it.
    readonly property string busyQuestion: qsTr("Stop sharing and quit?")
    readonly property string busyExplanation: qsTr("Receivers will no longer reach this computer's files.")

    // Any request to close the page other than the title bar's back button asks here first.
    function willPop() { leaveDialog.open() }

    SharePageModel { id: shareModel }

    // The QR code's box: 200 pixels in a 1100 × 720 window, larger in a larger one; in a
    // narrow window as wide as leaves a margin, up to 240.
    readonly property real qrBox: wide ? Math.round(Math.max(200, Math.min(440, width / 5.5, height / 3.6)))
                                       : Math.round(Math.max(160, Math.min(240, width - 120)))
    // The cards: half the window when wide, never so wide that their lines become hard to read.
    readonly property real cardWidth: wide ? Math.min(Math.max(width / 2, 520), 880) : width / 1.25

    header: TopBar {
        title: "Share"
        leading: TopBar.Ask
        onLeadingClicked: alert.open()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            width: scroller.width
            topPadding: page.wide ? 40 : 8
            bottomPadding: 24

            // On whole pixels, so that the QR code's modules fall on device pixels.
            Grid {
                objectName: "shareVisuals"
                x: Math.round((parent.width - width) / 2)
                columns: page.wide ? 2 : 1
                columnSpacing: Math.round(page.width / 8)
                horizontalItemAlignment: Grid.AlignHCenter
                verticalItemAlignment: Grid.AlignVCenter

                // Only beside the code: in a narrow window the code and the address come first.
                LottieView {
                    visible: page.wide
                    width: Math.round(page.qrBox * 1.2)
                    height: width
                    asset: "assets/lottie/share.json"
                }
                // The code and its quiet zone as large as whole pixels per module allow in the
                // box, which grows with the window.
                QrCode {
                    objectName: "shareQrCode"
                    width: page.qrBox
                    height: width
                    text: shareModel.skarvelURL
                }
            }

            Label {
                objectName: "readyMessage"
                width: parent.width
                topPadding: 12
                leftPadding: 16
                rightPadding: 16
                text: page.readyMessage
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.bold: true
                font.pixelSize: page.wide ? 18 : 14
                color: Colors.text
            }

            Item { width: 1; height: 20 }

            // What to type and what is shared: there for as long as the share runs, so that
            // anyone who comes later can still find it.
            RaisedCard {
                id: addressCard
                objectName: "addressCard"
                anchors.horizontalCenter: parent.horizontalCenter
                width: detailsCard.width
                padding: page.wide ? 16 : 12
                radius: 24

                Column {
                    width: addressCard.availableWidth
                    spacing: 6

                    Label {
                        width: parent.width
                        text: qsTr("Address to open in a browser, or to type in “Connect by address”")
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: Colors.secondaryText
                    }
                    CopyableAddress {
                        objectName: "shareAddress"
                        width: parent.width
                        address: shareModel.address
                        fontSize: page.wide ? 18 : 15
                    }
                    Label {
                        objectName: "otherAddresses"
                        visible: text !== ""
                        width: parent.width
                        text: shareModel.otherAddressesText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: Colors.secondaryText
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Colors.dark ? "#33FFFFFF" : "#1F000000"
                    }
                    Label {
                        objectName: "sharedSummary"
                        width: parent.width
                        topPadding: 4
                        text: shareModel.sharedSummary
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.bold: true
                        font.pixelSize: 15
                        color: Colors.text
                    }
                    Repeater {
                        model: shareModel.firstNames
                        delegate: Label {
                            required property string modelData
                            objectName: "sharedName"
                            width: parent.width
                            text: modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font.pixelSize: 14
                            color: Colors.text
                        }
                    }
                    Label {
                        objectName: "sharedMore"
                        visible: shareModel.moreCount > 0
                        width: parent.width
                        text: qsTr("and %1 more").arg(shareModel.moreCount)
                        font.pixelSize: 14
                        color: Colors.secondaryText
                    }
                    Label {
                        objectName: "sharedTextPreview"
                        visible: text !== ""
                        width: parent.width
                        text: shareModel.textPreview
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.italic: true
                        color: Colors.text
                    }
                }
            }

            Item { width: 1; height: 16; visible: receiversCard.visible }

            ReceiversCard {
                id: receiversCard
                objectName: "receiversCard"
                visible: !ReceiverDataController.isEmpty
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                isRawText: page.isRawText
                wide: page.wide
            }

            Item { width: 1; height: 16 }

            RaisedCard {
                id: detailsCard
                objectName: "detailsCard"
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.cardWidth
                height: page.wide ? 200 : 128
                padding: page.wide ? 16 : 8
                radius: 24

                InfoList {
                    anchors.fill: parent
                    wide: page.wide
                    brightness: Colors.dark ? "dark" : "bright"
                    ip: shareModel.ip
                    username: AppData.username
                    os: shareModel.os
                    version: shareModel.version
                }
            }
        }
    }

    ChoiceDialog {
        id: alert
        objectName: "shareAlertDialog"
        title: "Server alert"
        text: "Would you like to terminate the current session"
        rejectText: "Stay"
        acceptText: "Terminate"
        onAccepted: {
            shareModel.closeServer()
            ReceiverDataController.clear()
            Navigator.clearAndOpenHome()
        }
    }

    ChoiceDialog {
        id: leaveDialog
        objectName: "shareWillPopDialog"
        property bool terminate: false
        title: "Server alert"
        text: "Would you like to terminate the current session ?"
        rejectText: "Stay"
        acceptText: "Terminate"
        onAboutToShow: terminate = false
        onAccepted: {
            terminate = true
            shareModel.closeServer()
        }
        // "Stay" keeps the receivers shown; only a terminated share forgets them.
        onClosed: {
            if (!terminate)
                return
            ReceiverDataController.clear()
            page.StackView.view.pop()
        }
    }
}
