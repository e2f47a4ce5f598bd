import QtQuick
import QtQuick.Controls
import Dravnel

// A page that exists as a route but whose content comes later: its title and a back button.
AppPage {
    id: page
    property string pageTitle

    header: TopBar { title: page.pageTitle }

    Label {
        anchors.centerIn: parent
        text: page.pageTitle + " is coming soon"
        color: Colors.secondaryText
        font.pixelSize: 16
    }
}
