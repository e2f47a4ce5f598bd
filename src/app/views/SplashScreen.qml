import QtQuick
import QtQuick.Controls
import Dravnel

// The launch screen: the splash picture fades in on near black, stays a moment, then gives way to
// the home shell, or to the introduction until it has been finished once.
AppPage {
    id: splash
    objectName: "splashScreen"

    // Chosen when the route is built.
    readonly property bool introRead: AppData.boolPreference("isIntroRead", false)
    readonly property string nextRoute: introRead ? "/home" : "/intro"

    backgroundColor: "#000407"

    Image {
        id: picture
        objectName: "splashPicture"
        anchors.centerIn: parent
        source: "qrc:/assets/images/splash.png"
        // One fifth of the shorter side tall; the width follows the picture's shape.
        height: Math.min(splash.width, splash.height) / 5
        width: splash.width
        fillMode: Image.PreserveAspectFit
        mipmap: true
        smooth: true
        opacity: 0
    }

    SequentialAnimation {
        running: true
        NumberAnimation {
            target: picture
            property: "opacity"
            from: 0
            to: 1
            duration: 800
            easing.type: Easing.InCirc
        }
        PauseAnimation { duration: 1000 }
        ScriptAction { script: Navigator.replaceNamed(splash.nextRoute) }
    }
}
