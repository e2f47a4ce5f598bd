import QtQuick
import Dravnel

// A looping Lottie animation from the assets, fitted into this item (keeping its shape). Its
// frames are drawn once at the size shown and played back from then on (CachedLottie), at most
// 30 a second. It plays while `running`, the item is visible, its window can be seen and the
// person has used the program in the last minute; otherwise it stands still on its frame.
Item {
    id: root
    property string asset // e.g. "assets/lottie/rocket-send.json"
    property bool running: true
    readonly property bool playing: player.playing
    readonly property bool ready: player.ready
    readonly property alias player: player

    CachedLottie {
        id: player
        anchors.fill: parent
        source: root.asset ? "qrc:/" + root.asset : ""
        running: root.running && !UserActivity.idle
    }
}
