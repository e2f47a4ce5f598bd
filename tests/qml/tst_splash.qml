import QtQuick
import QtTest
import Dravnel

Item {
    id: window
    width: 1100
    height: 720

    Component {
        id: appComponent
        AppUnderTest {}
    }

    TestCase {
        name: "Splash"
        when: windowShown

        function init() {
            ThemeController.setDark()
        }

        function test_launch_data() {
            return [
                { tag: "first run", introRead: false, next: "introPage" },
                { tag: "later run", introRead: true, next: "appShell" },
            ]
        }

        function test_launch(data) {
            AppData.setBoolPreference("isIntroRead", data.introRead)
            const app = createTemporaryObject(appComponent, window)
            compare(app.pageName, "splashScreen")
            const picture = findChild(app, "splashPicture")
            compare(picture.height, 720 / 5)
            tryCompare(app, "pageName", data.next, 5000)
            // The splash replaced itself: nothing to go back to.
            compare(app.navigator.depth, 1)
        }
    }
}
