import QtQuick
import Dravnel

// The home screen of a narrow window (720 logical pixels or less): cards one above the other.
HomeScreen {
    objectName: "mobileHome"
    sideBySide: false
    cardSpacing: 32
    animationWidth: windowWidth / 1.6
    animationHeight: windowHeight / 6
    cardLabelSize: 14
    cardRadius: 24
    waitingAnimationSize: 100
    waitingTextSize: 18
    optionMinimumWidth: windowWidth / 2
    textLines: 4
    textFieldWidth: windowWidth / 1.2
    actionTextSize: 12
}
