import QtQuick
import QtQuick.Controls
import Dravnel

// One tab of the History page: the history's entries, newest first, or its empty-state text
// when there is no history.
Item {
    id: tab
    property HistoryListModel list
    property string emptyText
    signal entryClicked(int row)

    Label {
        objectName: "emptyText"
        visible: tab.list && !tab.list.available
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: tab.emptyText
        color: Colors.text
        font.pixelSize: 15
    }

    ListView {
        id: entries
        objectName: "entryList"
        visible: tab.list && tab.list.available
        // Lines of about 80 characters at most, centred in a wide window.
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 760) // AppPage.readableWidth
        model: tab.list
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // Room for the floating button below the last entry.
        footer: Item { width: entries.width; height: 88 }

        delegate: ItemDelegate {
            id: entry
            required property int index
            required property string fileName
            required property string dateText
            required property string iconKind
            required property string iconSource
            required property string iconTint
            required property string sizeText

            objectName: "historyEntry" + index
            width: entries.width
            height: 64
            leftPadding: 16
            rightPadding: 16
            onClicked: tab.entryClicked(index)

            Rectangle {
                visible: entry.index > 0
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: 1
                color: "#464545"
            }

            contentItem: Row {
                spacing: 24
                FileTypeIcon {
                    objectName: "entryIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    kind: entry.iconKind
                    source: entry.iconSource
                    tint: entry.iconTint
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 30 - parent.spacing
                    spacing: 2
                    Label {
                        objectName: "entryName"
                        width: parent.width
                        text: entry.fileName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 15
                        color: Colors.text
                    }
                    Label {
                        objectName: "entryDetails"
                        width: parent.width
                        text: entry.sizeText + "  ·  " + entry.dateText
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        color: Colors.secondaryText
                    }
                }
            }
        }
    }
}
