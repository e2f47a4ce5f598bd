import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dravnel

// The first-run introduction: three pages, the last of which asks for an avatar and a user name.
AppPage {
    id: intro
    objectName: "introPage"

    readonly property int pageCount: 3
    property int currentIndex: 0
    // Which avatar (1 to 4) is marked; 0 when none.
    property int markedAvatar: 0
    readonly property bool animating: slide.running
    readonly property real textSize: wide ? 18 : 16
    readonly property alias usernameController: username

    function goToPage(index) {
        if (index < 0 || index >= pageCount)
            return
        currentIndex = index
        slide.from = pager.position
        slide.to = index * pager.width
        slide.restart()
    }
    function next() { if (!animating) goToPage(currentIndex + 1) }
    function back() { if (!animating) goToPage(currentIndex - 1) }

    function chooseAvatar(number) {
        markedAvatar = number
        AppData.avatarPath = AppData.avatarAsset(number)
    }

    function done() {
        AppData.setUsernameIfNotBlank(username.text)
        AppData.setBoolPreference("isIntroRead", true)
        Navigator.replaceNamed("/home")
    }

    backgroundColor: Colors.introBackground

    Item {
        id: pager
        objectName: "introPager"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: controls.top
        clip: true

        // Scroll position in pixels while sliding or dragging; otherwise the current page.
        property real position: 0
        readonly property bool dragging: swipe.active

        Row {
            x: -(intro.animating || pager.dragging ? pager.position : intro.currentIndex * pager.width)
            height: pager.height

            IntroWelcome { width: pager.width; height: pager.height; textSize: intro.textSize }
            IntroConnect {
                width: pager.width
                height: pager.height
                textSize: intro.textSize
                current: intro.currentIndex === 1
            }
            IntroProfile {
                id: profile
                width: pager.width
                height: pager.height
                windowWidth: intro.width
                windowHeight: intro.height
                markedAvatar: intro.markedAvatar
                onAvatarTapped: (number) => intro.chooseAvatar(number)
                TextField {
                    id: username
                    objectName: "usernameField"
                    parent: profile.fieldSlot
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: intro.width / 1.4
                    placeholderText: "Set your username here"
                    maximumLength: AppData.usernameMaxLength
                }
            }
        }

        NumberAnimation {
            id: slide
            target: pager
            property: "position"
            duration: 350
            easing.type: Easing.OutCubic
        }

        DragHandler {
            id: swipe
            target: null
            yAxis.enabled: false
            onActiveChanged: {
                if (active) {
                    slide.stop()
                    pager.position = intro.currentIndex * pager.width
                    return
                }
                const moved = translation.x
                const threshold = pager.width / 5
                let target = intro.currentIndex
                if (moved < -threshold)
                    target = Math.min(intro.pageCount - 1, target + 1)
                else if (moved > threshold)
                    target = Math.max(0, target - 1)
                intro.goToPage(target)
            }
            onTranslationChanged: {
                if (active) {
                    const max = (intro.pageCount - 1) * pager.width
                    pager.position = Math.max(0, Math.min(max, intro.currentIndex * pager.width - translation.x))
                }
            }
        }
    }

    Rectangle {
        id: controls
        objectName: "introControls"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: 56
        radius: 8
        color: Colors.introBar
        border.color: Colors.dark ? "transparent" : "#E0E0E0"

        ToolButton {
            objectName: "introBack"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: intro.currentIndex > 0
            contentItem: MaterialIcon { name: "arrow_back_ios"; color: Colors.text; size: 20 }
            onClicked: intro.back()
        }

        Row {
            anchors.centerIn: parent
            spacing: 6
            Repeater {
                model: intro.pageCount
                delegate: Rectangle {
                    required property int index
                    objectName: "introDot" + index
                    anchors.verticalCenter: parent.verticalCenter
                    width: index === intro.currentIndex ? 22 : 10
                    height: 10
                    radius: 5
                    color: Colors.introDot
                    Behavior on width { NumberAnimation { duration: 150 } }
                    TapHandler { onTapped: intro.goToPage(index) }
                }
            }
        }

        ToolButton {
            objectName: "introNext"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: intro.currentIndex < intro.pageCount - 1
            contentItem: MaterialIcon { name: "arrow_forward"; color: Colors.text }
            onClicked: intro.next()
        }
        Button {
            objectName: "introDone"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: intro.currentIndex === intro.pageCount - 1
            flat: true
            text: "Done"
            font.weight: Font.DemiBold
            font.capitalization: Font.MixedCase
            onClicked: if (!intro.animating) intro.done()
        }
    }
}
