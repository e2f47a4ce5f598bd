import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Dravnel

// The two share histories, one per tab: open a listed file or the save folder, clear a history.
// Both lists are read afresh whenever the page draws: on opening, after "Clear", and when the
// theme changes.
AppPage {
    id: page
    objectName: "historyPage"
    readonly property alias model: history
    property alias currentTab: tabs.currentIndex

    HistoryPageModel { id: history }

    Connections {
        target: ThemeController
        function onIsDarkChanged() { history.reload() }
    }

    header: TopBar {
        title: "History"
        trailing: ToolButton {
            objectName: "openSaveFolderButton"
            Accessible.name: "Open the save folder"
            contentItem: MaterialIcon { name: "outbond"; color: "white" }
            onClicked: history.openSaveFolder()
        }
        underTitle: TabBar {
            id: tabs
            objectName: "historyTabs"
            width: parent ? parent.width : 0
            background: null
            // White on both bar colours; the underline marks the selected tab.
            Material.accent: "white"
            Material.foreground: "#E6FFFFFF"
            currentIndex: 0
            TabButton {
                objectName: "sentTab"
                text: "Sent history"
                font.capitalization: Font.MixedCase
            }
            TabButton {
                objectName: "receivedTab"
                text: "Received history"
                font.capitalization: Font.MixedCase
            }
        }
    }

    SwipeView {
        id: body
        anchors.fill: parent
        clip: true
        currentIndex: tabs.currentIndex
        onCurrentIndexChanged: tabs.currentIndex = currentIndex

        HistoryTab {
            objectName: "sentHistory"
            list: history.sent
            emptyText: "Sent files history will appear here"
            onEntryClicked: (row) => history.openEntry(0, row)
        }
        HistoryTab {
            objectName: "receivedHistory"
            list: history.received
            emptyText: "Received files history will appear here"
            onEntryClicked: (row) => history.openEntry(1, row)
        }
    }

    ExtendedFloatingButton {
        objectName: "clearButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        materialIcon: "clear"
        text: "Clear"
        onClicked: clearDialog.open()
    }

    ChoiceDialog {
        id: clearDialog
        objectName: "clearHistoryDialog"
        // The tab it was opened for, even if the tabs are swiped meanwhile.
        property int tab: 0
        title: tab === 1 ? qsTr("Clear the received history?") : qsTr("Clear the sent history?")
        text: qsTr("Only the list is cleared; the files stay where they are.")
        rejectText: qsTr("Cancel")
        acceptText: qsTr("Clear")
        onAboutToShow: tab = tabs.currentIndex
        onAccepted: history.clear(tab)
    }
}
