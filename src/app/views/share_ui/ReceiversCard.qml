import QtQuick
import QtQuick.Controls
import Dravnel

// Every receiver that has reported, in the order of their first reports, with what it is
// fetching or that it is done.
RaisedCard {
    id: card
    property bool isRawText: false
    property bool wide: true

    radius: 24

    Column {
        width: card.availableWidth
        spacing: 4

        Repeater {
            model: ReceiverDataController

            delegate: Column {
                objectName: "receiverItem"
                width: parent.width
                spacing: 6
                // What it is fetching or how it ended, as the receivers list words it;
                // "All files sent" only when every file was served in full to this receiver.
                readonly property string statusText: model.isCompleted && card.isRawText
                    ? "Text is received" : model.statusText

                Label {
                    objectName: "sharingStatusHeading"
                    visible: index === 0
                    bottomPadding: 4
                    text: "Sharing status"
                    font.bold: true
                    font.pixelSize: card.wide ? 20 : 16
                    color: Colors.text
                }
                Rectangle {
                    width: parent.width
                    height: 2
                    color: "#4CAF50"
                }
                Label {
                    objectName: "receiverName"
                    width: parent.width
                    text: "Receiver name : " + model.hostName
                    textFormat: Text.PlainText
                    font.pixelSize: card.wide ? 16 : 14
                    color: Colors.text
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "receiverStatus"
                    width: parent.width
                    bottomPadding: 6
                    text: parent.statusText
                    textFormat: Text.PlainText
                    font.pixelSize: card.wide ? 16 : 14
                    color: Colors.secondaryText
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
