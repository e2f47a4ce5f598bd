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
            AppData.setBoolPreference("isDarkTheme", true)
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

        // The texts shown on the page's body, apart from the floating button's.
        function bodyTexts(page) {
            const texts = []
            const walk = (item) => {
                if (!item.visible)
                    return
                if (item.text !== undefined && item.font !== undefined && item.text !== ""
                        && item.objectName !== "shareButton")
                    texts.push(item.text)
                if (item.objectName === "shareButton")
                    return
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(page.contentItem)
            return texts
        }

        function test_no_applications_show_an_empty_list() {
            TestSupport.setInstalledApps([])
            const page = openApps().page
            compare(page.model.count, 0)
            verify(findChild(page, "appList").visible)
            verify(!findChild(page, "appsLoading").visible)
            // The page says why it is empty, and offers no Share of nothing.
            compare(findChild(page, "appsEmptyText").text,
                    "This computer lists no applications to share. Share files and folders from the home page instead.")
            verify(!findChild(page, "shareButton").visible)
        }

        function test_search_field_has_a_black_underline_data() {
            return [ { tag: "dark", dark: true }, { tag: "light", dark: false } ]
        }

        function test_search_field_has_a_black_underline(data) {
            AppData.setBoolPreference("isDarkTheme", data.dark)
            data.dark ? ThemeController.setDark() : ThemeController.setLight()
            const page = openApps().page
            mouseClick(findChild(page, "searchButton"))
            const dialog = page.searchDialog
            tryCompare(dialog, "opened", true)
            const field = findChild(dialog, "searchField")
            compare(field.background.radius, 15)
            verify(Qt.colorEqual(findChild(dialog, "searchUnderline").color, "black"))
            dialog.close()
            tryCompare(dialog, "visible", false)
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
