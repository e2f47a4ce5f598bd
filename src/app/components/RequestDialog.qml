import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dravnel

// Asks the user whether a receiver may have the files; answered through UiBridge.
AppDialog {
    id: dialog
    property int requestId
    property string receiverName
    property string receiverOs

    title: "Request from receiver"
    width: Math.min(parent ? parent.width - 48 : 420, 460)

    Label {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        text: dialog.receiverName + " (" + dialog.receiverOs
              + ") is requesting for files. Would you like to share with them ?"
    }

    footer: DialogButtonBox {
        Button {
            text: "Deny"
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            text: "Accept"
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    // The receiver went away while the dialog was open: nothing is left to answer.
    Connections {
        target: UiBridge
        function onApprovalWithdrawn(id) {
            if (id === dialog.requestId)
                dialog.close()
        }
    }

    onAccepted: UiBridge.answerApproval(requestId, true)
    onRejected: UiBridge.answerApproval(requestId, false)
    onClosed: destroy(1000)
}
