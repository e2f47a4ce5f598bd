import QtQuick
import QtQuick.Controls
import Dravnel

// "Connect by address": the user types a sender's address (with a port if need be) or pastes
// the address under its QR code; the page's model asks that host directly, without a scan.
AppDialog {
    id: dialog
    objectName: "connectAddressDialog"
    required property ReceivePageModel model
    property alias address: field.text

    title: "Connect by address"
    onOpened: field.forceActiveFocus()

    titleActions: ToolButton {
        objectName: "connectAddressClose"
        contentItem: MaterialIcon { name: "close"; color: dialog.darkBackground ? "white" : "black" }
        onClicked: dialog.close()
    }

    Connections {
        target: dialog.model
        function onAddressConnected() { dialog.close() }
    }

    Column {
        spacing: 8
        width: 360
        TextField {
            id: field
            objectName: "addressField"
            width: parent.width
            placeholderText: "192.168.1.20 or 192.168.1.20:4040"
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            enabled: !dialog.model.connecting
            onAccepted: dialog.model.connectToAddress(text)
        }
        Label {
            objectName: "addressError"
            width: parent.width
            visible: text !== ""
            text: dialog.model.addressError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#d32f2f"
        }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: dialog.model.connecting
            running: visible
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "connectButton"
            text: "Connect"
            highlighted: true
            enabled: field.text.trim() !== "" && !dialog.model.connecting
            font.capitalization: Font.MixedCase
            onClicked: dialog.model.connectToAddress(field.text)
        }
    }
}
