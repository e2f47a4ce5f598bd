import QtQuick
import QtQuick.Controls
import Dravnel

// A received text: an animation and a card with the text and a copy button, side by side when
// the page's width measure exceeds the page's breakpoint, one above the other otherwise. A busy
// indicator until the text is there.
Item {
    id: view
    property real pageWidth: 400
    property real windowWidth: 800
    property real windowHeight: 600
    property string text
    // The page's breakpoint (AppPage), here compared with the width measure.
    required property real breakpoint
    readonly property bool sideBySide: pageWidth > breakpoint

    signal copyRequested

    width: windowWidth / 1.2
    height: windowHeight / 1.4

    BusyIndicator {
        objectName: "textBusy"
        anchors.centerIn: parent
        running: visible
        visible: view.text === ""
    }

    Item {
        objectName: "textContent"
        readonly property real gap: 16
        // Side by side the card takes as much room as the animation; stacked, twice as much.
        readonly property real animationWidth: view.sideBySide ? (width - gap) / 2 : width
        readonly property real animationHeight: view.sideBySide ? height : (height - gap) / 3
        visible: view.text !== ""
        anchors.fill: parent

        // The animation is 480 × 480 at most, centred in its part.
        Item {
            id: animation
            width: parent.animationWidth
            height: parent.animationHeight
            LottieView {
                anchors.centerIn: parent
                width: Math.min(480, parent.width)
                height: Math.min(480, parent.height)
                asset: "assets/lottie/text_received.json"
                running: view.text !== ""
            }
        }

        RaisedCard {
            objectName: "textCard"
            x: view.sideBySide ? animation.width + parent.gap : 0
            y: view.sideBySide ? 0 : animation.height + parent.gap
            width: view.sideBySide ? parent.width - x : parent.width
            height: view.sideBySide ? parent.height : parent.height - y
            radius: 20

            Label {
                id: caption
                anchors.left: parent.left
                anchors.top: parent.top
                text: "Your text is here"
                font.pixelSize: 16
                font.bold: true
                color: Colors.text
            }
            ToolButton {
                objectName: "copyButton"
                anchors.right: parent.right
                anchors.verticalCenter: caption.verticalCenter
                text: "Copy"
                display: AbstractButton.IconOnly
                contentItem: MaterialIcon { name: "content_copy"; color: Colors.text }
                Accessible.name: text
                ToolTip.text: text
                ToolTip.visible: hovered
                onClicked: view.copyRequested()
            }
            ScrollView {
                id: scroll
                anchors.fill: parent
                anchors.topMargin: 44
                clip: true
                Label {
                    objectName: "receivedText"
                    width: scroll.availableWidth
                    text: view.text
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignJustify
                    font.pixelSize: view.sideBySide ? 15 : 12
                    color: Colors.text
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
