import QtQuick
import QtTest
import Dravnel
import DravnelTest

Item {
    id: window
    width: 1100
    height: 720

    Component {
        id: appComponent
        AppUnderTest {}
    }

    TestCase {
        name: "Profile"
        when: windowShown

        function init() {
            ThemeController.setDark()
            TestSupport.setStoreText("username", "Old name")
            TestSupport.setStoreText("avatarPath", "assets/avatars/1.png")
        }

        // Home, Settings, then the Profile page on top.
        function openProfile() {
            AppData.setBoolPreference("isIntroRead", true)
            const app = createTemporaryObject(appComponent, window)
            tryCompare(app, "pageName", "appShell", 5000)
            Navigator.pushNamed("/settings")
            tryCompare(app, "pageName", "settingsPage")
            tryCompare(app.navigator, "busy", false)
            mouseClick(findChild(app.page, "editProfileButton"))
            tryCompare(app, "pageName", "editProfilePage")
            tryCompare(app.navigator, "busy", false)
            return app
        }

        function typeName(page, text) {
            const field = findChild(page, "usernameField")
            field.forceActiveFocus()
            for (const c of text)
                keyClick(c)
            compare(field.text, text)
        }

        function test_tap_then_back_keeps_the_avatar_and_drops_the_name() {
            const app = openProfile()
            const page = app.page
            for (let n = 1; n <= 4; ++n)
                verify(!findChild(page, "avatarMark" + n).visible, "mark " + n)
            compare(findChild(page, "usernameField").text, "")

            mouseClick(findChild(page, "avatar4"))
            compare(TestSupport.storeText("avatarPath"), "assets/avatars/4.png")
            for (let n = 1; n <= 4; ++n)
                compare(findChild(page, "avatarMark" + n).visible, n === 4, "mark " + n)
            typeName(page, "New name")

            mouseClick(findChild(page, "backButton"))
            tryCompare(app, "pageName", "settingsPage")
            compare(TestSupport.storeText("avatarPath"), "assets/avatars/4.png")
            compare(TestSupport.storeText("username"), "Old name")
        }

        function test_done_stores_the_trimmed_name_and_rebuilds_home_data() {
            return [
                { tag: "surrounding blanks", typed: "  Sam Lee ", stored: "Sam Lee" },
                { tag: "only blanks", typed: "   ", stored: "Old name" },
            ]
        }

        function test_done_stores_the_trimmed_name_and_rebuilds_home(data) {
            const app = openProfile()
            typeName(app.page, data.typed)
            mouseClick(findChild(app.page, "doneButton"))
            tryCompare(app, "pageName", "appShell")
            compare(app.navigator.depth, 1)
            compare(TestSupport.storeText("username"), data.stored)
            compare(findChild(app.page, "sideMenuUsername").text, data.stored)
        }
    }
}
