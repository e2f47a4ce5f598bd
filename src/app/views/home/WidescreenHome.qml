import QtQuick
import Dravnel

// The home screen of a wide window (more than 720 logical pixels): cards side by side.
HomeScreen {
    objectName: "widescreenHome"
    sideBySide: true
    cardSpacing: windowWidth / 10
    animationWidth: windowWidth / 4
    animationHeight: windowHeight / 4
    cardLabelSize: 18
    cardRadius: 28
    waitingAnimationSize: 40
    waitingTextSize: 20
    optionMinimumWidth: windowWidth / 4
    textLines: 8
    textFieldWidth: windowWidth / 2
    actionTextSize: 14
}
