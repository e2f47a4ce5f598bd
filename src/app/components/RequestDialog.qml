import QtQuick
import Dravnel

// Asks the user whether a receiver may have the files; answered through UiBridge. Several may be
// open at once, each answering its own request; a click beside one denies that one.
ChoiceDialog {
    id: dialog
    objectName: "requestDialog" + requestId
    property int requestId
    property string receiverName
    property string receiverOs
    // Where the request came from: a peer picks its own name, not its address.
    property string receiverAddress
    property bool isRawText
    // A browser visitor of the upload page asks to send files here.
    property bool isUpload

    title: isUpload ? "Request to send you files" : "Request from receiver"
    text: (isUpload ? receiverName + " (" + receiverOs + ") wants to send you files. Would you "
                      + "like to receive them ?"
                    : receiverName + " (" + receiverOs + ") is requesting for "
                      + (isRawText ? "text" : "files") + ". Would you like to share with them ?")
          + (receiverAddress !== "" ? "\nAddress: " + receiverAddress : "")
    rejectText: "Deny"
    acceptText: "Accept"
    acceptIsPrimary: true

    // The receiver went away while the dialog was open: nothing is left to answer.
    Connections {
        target: UiBridge
        function onApprovalWithdrawn(id) {
            if (id === dialog.requestId)
                dialog.close()
        }
        // Answered from the desktop notification.
        function onApprovalAnswered(id) {
            if (id === dialog.requestId && dialog.visible)
                dialog.close()
        }
    }

    onAccepted: UiBridge.answerApproval(requestId, true)
    onRejected: UiBridge.answerApproval(requestId, false)
    onClosed: destroy(1000)
}
