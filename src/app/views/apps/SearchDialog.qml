import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Dravnel

// "Search" for the apps list: the text stays in `model.searchText` between openings.
AppDialog {
    id: dialog
    objectName: "searchDialog"
    property AppsListModel model

    title: "Search"
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    onOpened: field.forceActiveFocus()

    TextField {
        id: field
        objectName: "searchField"
        width: dialog.availableWidth
        text: dialog.model ? dialog.model.searchText : ""
        onTextEdited: dialog.model.searchText = text
        onAccepted: dialog.search()
        leftPadding: 12
        rightPadding: 12
        // A black underline on a field rounded by 15; in the dark the field is light enough for
        // the line to show.
        background: Rectangle {
            radius: 15
            color: dialog.darkBackground ? "#33FFFFFF" : "#0A000000"
            Rectangle {
                objectName: "searchUnderline"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                height: field.activeFocus ? 2 : 1
                color: "black"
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
