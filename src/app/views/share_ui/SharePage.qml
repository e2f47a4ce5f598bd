import QtQuick
import QtQuick.Controls
import Dravnel

// What the sender sees while its server runs: the QR code of its address and its details, then,
// from the first receiver's report on, every receiver's progress. Both ways out stop the share.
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

    // Any request to close the page other than the title bar's back button asks here first.
    function willPop() { leaveDialog.open() }

    SharePageModel { id: shareModel }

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

                LottieView {
                    width: 240
                    height: 240
                    asset: "assets/lottie/share.json"
                }
                // The code and its quiet zone as large as whole pixels per module allow in the
                // box: about 180 pixels in the 200 box of the wide page, the 160 box when narrow.
                QrCode {
                    objectName: "shareQrCode"
                    width: page.wide ? 200 : 160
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

            RaisedCard {
                id: detailsCard
                objectName: "detailsCard"
                visible: ReceiverDataController.isEmpty
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.wide ? page.width / 2 : page.width / 1.25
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

            Label {
                objectName: "otherAddresses"
                visible: text !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, page.width - 32)
                text: shareModel.otherAddressesText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: Colors.text
            }

            ReceiversCard {
                objectName: "receiversCard"
                visible: !ReceiverDataController.isEmpty
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.width / 1.2
                isRawText: page.isRawText
                wide: page.wide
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
