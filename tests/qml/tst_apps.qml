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
        name: "Apps"
        when: windowShown

        function init() {
            ThemeController.setDark()
            SnackBar.dismiss()
            TestSupport.setInstalledApps(["Photo Editor", "Calendar", "MegaFILEmanager", "Notes"])
        }

        function openApps() {
            AppData.setBoolPreference("isIntroRead", true)
            const app = createTemporaryObject(appComponent, window)
            tryCompare(app, "pageName", "appShell", 5000)
            Navigator.pushNamed("/apps")
            tryCompare(app, "pageName", "appsList")
            tryCompare(app.navigator, "busy", false)
            tryCompare(app.page.model, "loading", false)
            return app
        }

        function search(page, text) {
            mouseClick(findChild(page, "searchButton"))
            const dialog = page.searchDialog
            tryCompare(dialog, "opened", true)
            const field = findChild(dialog, "searchField")
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of text)
                keyClick(c)
            mouseClick(findChild(dialog, "searchAction"))
            tryCompare(dialog, "visible", false)
        }

        function shownNames(page) {
            const names = []
            for (let i = 0; i < page.model.count; ++i)
                names.push(findChild(page, "appRow" + i).appName)
            return names
        }

        function test_search_ignores_case_and_position_data() {
            return [
                { tag: "lower case inside", text: "fil", names: ["MegaFILEmanager"] },
                { tag: "upper case start", text: "CAL", names: ["Calendar"] },
                { tag: "several", text: "o", names: ["Photo Editor", "Notes"] },
                { tag: "empty", text: "", names: ["Photo Editor", "Calendar", "MegaFILEmanager", "Notes"] },
            ]
        }

        function test_search_ignores_case_and_position(data) {
            const page = openApps().page
            search(page, "zzz")
            compare(page.model.count, 0)
            search(page, data.text)
            compare(shownNames(page), data.names)
            compare(page.model.searchText, data.text)
        }

        function test_marks_follow_the_chosen_packages_across_a_search() {
            const page = openApps().page
            mouseClick(findChild(page, "appRow3"))
            verify(findChild(findChild(page, "appRow3"), "appMark").visible)
            compare(page.model.selectedApks, ["/data/app/Notes/base.apk"])

            search(page, "cal")
            search(page, "")
            verify(findChild(findChild(page, "appRow3"), "appMark").visible)
            mouseClick(findChild(page, "appRow3"))
            verify(!findChild(findChild(page, "appRow3"), "appMark").visible)
            compare(page.model.selectedApks, [])
        }

        function test_share_with_nothing_marked_closes_the_page() {
            const app = openApps()
            mouseClick(findChild(app.page, "shareButton"))
            tryCompare(app, "pageName", "appShell")
            compare(SnackBar.text, "No apk chosen")
            verify(SnackBar.showing)
            verify(SnackBar.floating)
        }
    }
}
