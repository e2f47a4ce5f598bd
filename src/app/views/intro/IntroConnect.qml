import QtQuick
import QtQuick.Controls
import Dravnel

// Introduction page 2: both sides on the same network.
Item {
    id: page
    property real textSize: 16
    // The pager's current page: the animation plays only then, and stands still elsewhere.
    property bool current: false

    Column {
        anchors.centerIn: parent
        spacing: 24
        LottieView {
            objectName: "connectAnimation"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 200
            asset: "assets/lottie/wifi_intro.json"
            running: page.current
        }
        IntroCard {
            windowWidth: page.width
            Label {
                anchors.centerIn: parent
                width: parent.width - 24
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: page.textSize
                color: Colors.text
                text: "Before using make sure that,\nSender and receivers are connected to same wifi router \n OR \n Connected via mobile-hotspot\n"
            }
        }
    }
}
