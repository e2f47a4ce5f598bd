import QtQuick
import QtQuick.Controls
import Dravnel

// "Receive from a browser": the upload page runs while this dialog is open. Its QR code takes a
// phone's camera to the page; each visitor is approved in the usual request dialog, and every
// file that arrives shows as a row with its progress, and where they went. Closing the dialog
// (its one button, or Escape) stops the page.
AppDialog {
    id: dialog
    objectName: "browserReceiveDialog"
    title: "Receive from a browser"
    closePolicy: Popup.CloseOnEscape

    BrowserReceiveModel { id: receiveModel }
    Component.onCompleted: receiveModel.start()

    Column {
        spacing: 10
        width: Math.min(380, (dialog.parent ? dialog.parent.width : 428) - 48 - dialog.leftPadding
                        - dialog.rightPadding)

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
            width: parent.width
            visible: receiveModel.running
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Scan the code, or open this address in a browser on the same network:")
            wrapMode: Text.Wrap
        }
        CopyableAddress {
            objectName: "browserPageAddress"
            width: parent.width
            visible: receiveModel.running
            address: receiveModel.pageAddress
            textColor: dialog.darkBackground ? "white" : "#DE000000"
        }
        Label {
            objectName: "browserSavedIn"
            width: parent.width
            visible: receiveModel.uploads.receivedCount > 0
            text: qsTr("Received files are saved in %1").arg(receiveModel.saveFolder)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            opacity: 0.7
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
        // Once something arrived: where it went.
        Button {
            objectName: "browserOpenFolder"
            visible: receiveModel.uploads.receivedCount > 0
            text: qsTr("Open folder")
            flat: true
            font.capitalization: Font.MixedCase
            ToolTip.text: receiveModel.saveFolder
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: receiveModel.openFolder()
        }
        // The one way out: it stops the page.
        Button {
            objectName: "browserReceiveStop"
            text: receiveModel.running ? qsTr("Stop") : qsTr("Close")
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.close()
        }
    }
}
