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
