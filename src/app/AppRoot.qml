import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Dravnel

// The root of the view tree: holds the theme in force, the page stack, the snack-bar host and
// the receivers' approval prompts.
Item {
    id: root
    objectName: "appRoot"

    Material.theme: Colors.dark ? Material.Dark : Material.Light
    Material.primary: Colors.primary
    Material.accent: Colors.accent
    Material.background: Colors.pageBackground

    readonly property alias navigator: stack
    readonly property alias quitDialog: quitDialog

    // The person agreed to quit although something was still running.
    signal quitConfirmed

    // Whether the window may close now. While a page has something running (a share, files on
    // their way: its `busyQuestion`), it asks first and answers false; quitConfirmed() follows
    // a yes.
    function mayClose() {
        if (quitDialog.confirmed)
            return true
        for (let i = stack.depth - 1; i >= 0; --i) {
            const page = stack.get(i, StackView.DontLoad)
            if (page && page.busyQuestion) {
                quitDialog.title = page.busyQuestion
                quitDialog.text = page.busyExplanation || ""
                quitDialog.open()
                return false
            }
        }
        return true
    }

    AppNavigator {
        id: stack
        anchors.fill: parent

        replaceEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.Linear }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.Linear }
        }
    }

    SnackBarHost {}

    ChoiceDialog {
        id: quitDialog
        objectName: "quitDialog"
        property bool confirmed: false
        rejectText: qsTr("Stay")
        acceptText: qsTr("Quit")
        onAccepted: {
            confirmed = true
            root.quitConfirmed()
        }
    }

    Component {
        id: requestDialog
        RequestDialog {}
    }
    Connections {
        target: UiBridge
        function onApprovalRequested(id, receiverName, receiverOs, receiverAddress, isRawText,
                                     isUpload) {
            const dialog = requestDialog.createObject(root, {
                requestId: id, receiverName: receiverName, receiverOs: receiverOs,
                receiverAddress: receiverAddress, isRawText: isRawText, isUpload: isUpload })
            dialog.open()
        }
    }
}
