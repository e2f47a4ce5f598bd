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

    // `selection` is the selected part of the text, empty when nothing is selected.
    signal copyRequested(string selection)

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

        // As tall as the text needs, up to the room there is; a longer text scrolls in it.
        RaisedCard {
            id: card
            objectName: "textCard"
            readonly property real room: view.sideBySide ? parent.height : parent.height - y
            x: view.sideBySide ? animation.width + parent.gap : 0
            y: view.sideBySide ? Math.max(0, (parent.height - height) / 2) : animation.height + parent.gap
            width: view.sideBySide ? parent.width - x : parent.width
            height: Math.min(room, topPadding + bottomPadding + 44 + textArea.implicitHeight)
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
                text: textArea.selectedText !== "" ? qsTr("Copy the selection") : qsTr("Copy")
                display: AbstractButton.IconOnly
                contentItem: MaterialIcon { name: "content_copy"; color: Colors.text }
                Accessible.name: text
                ToolTip.text: text
                ToolTip.visible: hovered
                onClicked: view.copyRequested(textArea.selectedText)
            }
            ScrollView {
                id: scroll
                anchors.fill: parent
                anchors.topMargin: 44
                clip: true
                // Read-only, but selectable with the mouse and the keyboard.
                TextArea {
                    id: textArea
                    objectName: "receivedText"
                    text: view.text
                    readOnly: true
                    selectByMouse: true
                    persistentSelection: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: 16
                    color: Colors.text
                    selectionColor: Colors.accent
                    selectedTextColor: "white"
                    leftPadding: 0
                    rightPadding: 0
                    topPadding: 0
                    bottomPadding: 0
                    background: null
                    Accessible.name: qsTr("Received text")
                }
            }
        }
    }
}
