import QtQuick
import Qt.labs.lottieqt

// A looping Lottie animation from the assets, scaled to fit this item while keeping its shape.
Item {
    id: root
    property string asset // e.g. "assets/lottie/rocket-send.json"
    property alias running: animation.autoPlay

    LottieAnimation {
        id: animation
        anchors.centerIn: parent
        source: root.asset ? "qrc:/" + root.asset : ""
        loops: LottieAnimation.Infinite
        autoPlay: true
        scale: width > 0 && height > 0 ? Math.min(root.width / width, root.height / height) : 1
    }
}
