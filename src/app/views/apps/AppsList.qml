import QtQuick
import QtQuick.Controls
import Dravnel

// The installed applications, to share as packages: tap to mark, search by name, "Share".
// Where the system lists no applications (the desktop) the list stays empty.
AppPage {
    id: page
    objectName: "appsList"
    readonly property alias model: apps
    readonly property alias searchDialog: search

    AppsListModel {
        id: apps
        objectName: "appsModel"
    }

    header: TopBar {
        title: "Apps"
        trailing: ToolButton {
            objectName: "searchButton"
            Accessible.name: "Search"
            contentItem: MaterialIcon { name: "search"; color: "white" }
            onClicked: search.open()
        }
    }

    BusyIndicator {
        objectName: "appsLoading"
        anchors.centerIn: parent
        running: apps.loading
        visible: running
    }

    // Nothing to list: the system has no applications to offer, or none matches the search.
    Column {
        objectName: "appsEmpty"
        visible: !apps.loading && apps.count === 0
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 48)
        spacing: 12
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "apps"
            size: 56
            color: Colors.secondaryText
        }
        Label {
            objectName: "appsEmptyText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: apps.searchText !== ""
                  ? qsTr("No application matches “%1”.").arg(apps.searchText)
                  : qsTr("This computer lists no applications to share. Share files and folders from the home page instead.")
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: Colors.secondaryText
        }
    }

    ListView {
        id: list
        objectName: "appList"
        anchors.fill: parent
        visible: !apps.loading
        model: apps
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        footer: Item { width: list.width; height: 88 }

        delegate: ItemDelegate {
            id: row
            required property int index
            required property string appName
            required property url iconUrl
            required property bool selected

            objectName: "appRow" + index
            width: list.width
            height: 60
            leftPadding: 16
            rightPadding: 16
            highlighted: selected
            onClicked: apps.toggle(index)

            Rectangle {
                visible: row.index > 0
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: 1.5
                color: Colors.dark ? "#33FFFFFF" : "#1F000000"
            }

            contentItem: Row {
                spacing: 20
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    source: row.iconUrl
                    sourceSize: Qt.size(72, 72)
                    fillMode: Image.PreserveAspectFit
                    mipmap: true
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 36 - 24 - 2 * parent.spacing
                    text: row.appName
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15
                    color: Colors.text
                }
                SvgIcon {
                    objectName: "appMark"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.selected
                    asset: "assets/unicons/check.svg"
                    color: Colors.accent
                }
            }
        }
    }

    ExtendedFloatingButton {
        objectName: "shareButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: apps.count > 0 || apps.selectedApks.length > 0
        svgAsset: "assets/unicons/share.svg"
        text: "Share"
        onClicked: apps.share()
    }

    SearchDialog {
        id: search
        model: apps
    }
}
