import QtQuick
import QtQuick.Controls
import Dravnel

// Who made the program and how to reach them: the credits, the mail address and the company
// page. Links are handed to the system and not waited for.
AppPage {
    id: page
    objectName: "aboutPage"
    readonly property alias creditsDialog: credits

    function showCredits() { credits.open() }

    header: TopBar { title: "About" }

    Flickable {
        anchors.fill: parent
        contentHeight: entries.height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: entries
            width: parent.width
            topPadding: 8

            AboutEntry {
                objectName: "creditsEntry"
                width: entries.width
                text: "Credits"
                svgAsset: "assets/icons/credits.svg"
                iconColor: "#FFD740" // amber accent
                onClicked: page.showCredits()
            }
            AboutEntry {
                objectName: "emailEntry"
                width: entries.width
                text: "Email"
                subtitle: AppInfo.contactEmail
                materialIcon: "email_rounded"
                iconColor: "#FF5252" // red accent
                onClicked: AppInfo.openUrl(AppInfo.contactMailUrl)
            }
            AboutEntry {
                objectName: "linkedinEntry"
                width: entries.width
                text: "Linkedin"
                subtitle: AppInfo.companyPageUrl
                svgAsset: "assets/unicons/linkedin.svg"
                iconColor: "#448AFF" // blue accent
                onClicked: AppInfo.openUrl(AppInfo.companyPageUrl)
            }
            Label {
                objectName: "supportText"
                width: entries.width
                topPadding: 16
                bottomPadding: 16
                leftPadding: 16
                rightPadding: 16
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Please consider supporting this project 💙"
                font.pixelSize: 15
                color: Colors.text
            }
        }
    }

    CreditsDialog {
        id: credits
        windowWidth: page.width
    }
}
