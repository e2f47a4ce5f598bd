import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Dravnel

// "Search" for the apps list: the text stays in `model.searchText` between openings.
AppDialog {
    id: dialog
    objectName: "searchDialog"
    property AppsListModel model

    width: Math.min(parent ? parent.width - 48 : 400, 400)
    padding: 24
    topPadding: 8
    onOpened: field.forceActiveFocus()

    header: RowLayout {
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.topMargin: 20
            text: "Search"
            font.pixelSize: 20
            font.bold: true
        }
    }

    TextField {
        id: field
        objectName: "searchField"
        width: dialog.availableWidth
        text: dialog.model ? dialog.model.searchText : ""
        onTextEdited: dialog.model.searchText = text
        onAccepted: dialog.search()
        leftPadding: 12
        rightPadding: 12
        // An underline in the dialog's ink on a field rounded by 15.
        background: Rectangle {
            radius: 15
            color: dialog.darkBackground ? "#14FFFFFF" : "#0A000000"
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                height: field.activeFocus ? 2 : 1
                color: dialog.darkBackground ? "white" : "black"
            }
        }
    }

    function search() {
        model.search()
        close()
    }

    footer: DialogButtonBox {
        Button {
            objectName: "searchAction"
            text: "Search"
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: dialog.search()
        }
    }
}
