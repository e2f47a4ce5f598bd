import QtQuick
import QtQuick.Controls
import Dravnel

// "Receive from a browser": the upload page runs while this dialog is open. Its QR code takes a
// phone's camera to the page; each visitor is approved in the usual request dialog, and every
// file that arrives shows as a row with its progress. Closing the dialog stops the page.
AppDialog {
    id: dialog
    objectName: "browserReceiveDialog"
    title: "Receive from a browser"
    closePolicy: Popup.CloseOnEscape

    BrowserReceiveModel { id: receiveModel }
    Component.onCompleted: receiveModel.start()

    titleActions: ToolButton {
        objectName: "browserReceiveClose"
        Accessible.name: "Stop and close"
        contentItem: MaterialIcon { name: "close"; color: dialog.darkBackground ? "white" : "black" }
        onClicked: dialog.close()
    }

    Column {
        spacing: 10
        width: 340

        Label {
            objectName: "browserReceiveError"
            width: parent.width
            visible: text !== ""
            text: receiveModel.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#d32f2f"
        }
        QrCode {
            objectName: "browserQrCode"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: receiveModel.running
            width: 200
            height: width
            text: receiveModel.pageAddress
        }
        Label {
            objectName: "browserPageAddress"
            width: parent.width
            visible: receiveModel.running
            horizontalAlignment: Text.AlignHCenter
            text: "Scan the code, or open " + receiveModel.pageAddress
                  + " in a browser on the same network."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        ListView {
            objectName: "browserUploads"
            width: parent.width
            height: Math.min(contentHeight, 220)
            clip: true
            model: receiveModel.uploads
            delegate: Column {
                id: upload
                required property string fileName
                required property string visitor
                required property real progress
                required property string state
                required property string detail
                objectName: "browserUpload_" + upload.state
                width: ListView.view.width
                bottomPadding: 8
                Label {
                    width: parent.width
                    text: upload.fileName + " — " + upload.visitor
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                }
                ProgressBar {
                    width: parent.width
                    value: upload.progress
                }
                Label {
                    width: parent.width
                    text: upload.state === "done" ? "Received"
                        : upload.state === "failed" ? "Failed: " + upload.detail
                        : Math.floor(upload.progress * 100) + " %"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    opacity: 0.7
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "browserReceiveStop"
            text: receiveModel.running ? "Stop" : "Close"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.close()
        }
    }
}
