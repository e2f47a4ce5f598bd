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
        name: "Settings"
        when: windowShown

        function init() {
            ThemeController.setDark()
            AppData.setBoolPreference("isDarkTheme", true)
            SnackBar.dismiss()
        }

        function openSettings(width) {
            AppData.setBoolPreference("isIntroRead", true)
            const app = createTemporaryObject(appComponent, window, { width: width || 1100 })
            tryCompare(app, "pageName", "appShell", 5000)
            Navigator.pushNamed("/settings")
            tryCompare(app, "pageName", "settingsPage")
            tryCompare(app.navigator, "busy", false)
            return app.page
        }

        function subtitle(page) {
            return findChild(findChild(page, "savePathRow"), "subtitle").text
        }

        function test_folder_picker_data() {
            return [
                { tag: "cancelled", pick: "" },
                { tag: "picked", pick: "picked base" },
            ]
        }

        function test_folder_picker(data) {
            const before = TestSupport.makeFolder("stored base")
            TestSupport.setStoreText("directoryPath", before)
            const page = openSettings()
            compare(subtitle(page), "Directory: '" + before + "/Dravnel'")

            mouseClick(findChild(page, "editPathButton"))
            tryCompare(FolderPicker, "picking", true)
            if (data.pick === "") {
                FolderPicker.cancelled()
                compare(TestSupport.storeText("directoryPath"), before)
                compare(subtitle(page), "Directory: '" + before + "/Dravnel'")
            } else {
                const chosen = TestSupport.makeFolder(data.pick)
                FolderPicker.folderChosen("file://" + chosen)
                compare(TestSupport.storeText("directoryPath"), chosen)
                compare(subtitle(page), "Directory: '" + chosen + "/Dravnel'")
            }
            verify(!FolderPicker.picking)
        }

        function test_theme_switch_twice_returns_to_the_first_theme() {
            const page = openSettings()
            const toggle = findChild(page, "themeSwitch")
            verify(toggle.checked)

            mouseClick(toggle)
            verify(!ThemeController.isDark)
            compare(AppData.boolPreference("isDarkTheme", true), false)
            compare(JSON.parse(TestSupport.preferenceText("themeRecord")).theme_mode, 0)
            verify(!toggle.checked)

            mouseClick(toggle)
            verify(ThemeController.isDark)
            compare(AppData.boolPreference("isDarkTheme", false), true)
            compare(JSON.parse(TestSupport.preferenceText("themeRecord")).theme_mode, 1)
            verify(toggle.checked)
        }

        function test_switch_follows_the_stored_flag() {
            // The theme holder and the flag disagree: the flag decides.
            AppData.setBoolPreference("isDarkTheme", false)
            const page = openSettings()
            const toggle = findChild(page, "themeSwitch")
            verify(!toggle.checked)
            mouseClick(toggle)
            verify(ThemeController.isDark)
            compare(AppData.boolPreference("isDarkTheme", false), true)
        }

        function test_panel_width_by_window_data() {
            return [
                { tag: "720", width: 720, panel: 720 },
                { tag: "721", width: 721, panel: 721 / 1.4 },
            ]
        }

        function test_panel_width_by_window(data) {
            const page = openSettings(data.width)
            fuzzyCompare(findChild(page, "settingsPanel").width, data.panel, 0.01)
        }
    }
}
