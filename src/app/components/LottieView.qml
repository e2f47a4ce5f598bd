import QtQuick
import Qt.labs.lottieqt

// A looping Lottie animation from the assets, drawn crisply at this item's size (keeping its
// shape). Qt Lottie 6.4 takes its drawing scale only when it loads and loses a start that races
// with its render thread: so the animation is loaded at the scale that fits, loaded anew when
// the size has settled on another scale, and started a few frames in once it is ready (see
// assets/README.md).
Item {
    id: root
    property string asset // e.g. "assets/lottie/rocket-send.json"
    property bool running: true
    // Plays only while it can be seen: a hidden animation would still make the window redraw.
    readonly property bool playing: running && visible
    // The size the animation was drawn at: every asset is 400 × 400.
    property size naturalSize: Qt.size(400, 400)
    readonly property real fit: naturalSize.width > 0 && naturalSize.height > 0
        ? Math.min(width / naturalSize.width, height / naturalSize.height) : 0
    // The scale the current animation was loaded at.
    property real loadedScale: 0
    readonly property bool ready: player.count > 0 && player.itemAt(0).status === LottieAnimation.Ready

    onFitChanged: {
        if (loadedScale <= 0 && fit > 0)
            loadedScale = fit
        else
            settle.restart()
    }
    Component.onCompleted: if (fit > 0) loadedScale = fit

    Timer {
        id: settle
        interval: 150
        onTriggered: if (root.fit > 0 && Math.abs(root.fit - root.loadedScale) > 0.001) root.loadedScale = root.fit
    }

    Repeater {
        id: player
        // One animation per scale: a new scale makes a new one.
        model: root.loadedScale > 0 && root.asset ? [root.loadedScale] : []

        LottieAnimation {
            id: animation
            required property real modelData
            anchors.centerIn: parent
            source: "qrc:/" + root.asset
            autoPlay: false
            loops: LottieAnimation.Infinite
            contentsScale: modelData
            onStatusChanged: {
                if (status !== LottieAnimation.Ready)
                    return
                width = root.naturalSize.width * modelData
                height = root.naturalSize.height * modelData
                if (root.playing)
                    kick.restart()
            }

            // Starts a few frames in; a second start a moment later, at the frame the first one
            // has reached by then, catches a first start that the render thread lost.
            Timer {
                id: kick
                interval: 150
                onTriggered: {
                    animation.gotoAndPlay(animation.startFrame + 5)
                    again.restart()
                }
            }
            Timer {
                id: again
                interval: 1000
                onTriggered: {
                    const length = Math.max(1, animation.endFrame - animation.startFrame)
                    const reached = 5 + Math.round(interval / 1000 * animation.frameRate)
                    animation.gotoAndPlay(animation.startFrame + reached % length)
                }
            }
            Connections {
                target: root
                function onPlayingChanged() {
                    if (animation.status !== LottieAnimation.Ready)
                        return
                    if (root.playing) {
                        kick.restart()
                    } else {
                        kick.stop()
                        again.stop()
                        animation.pause()
                    }
                }
            }
        }
    }
}
