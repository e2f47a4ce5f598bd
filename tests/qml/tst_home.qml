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
        name: "Home"
        when: windowShown

        function init() {
            ThemeController.setDark()
            SnackBar.dismiss()
        }

        function openHome(width) {
            AppData.setBoolPreference("isIntroRead", true)
            const app = createTemporaryObject(appComponent, window, { width: width || 1100 })
            tryCompare(app, "pageName", "appShell", 5000)
            tryCompare(app.navigator, "busy", false)
            return app
        }

        function openShareText(home) {
            mouseClick(findChild(home, "shareCard"))
            tryCompare(home.shareOptions, "opened", true)
            mouseClick(findChild(home.shareOptions, "textOption"))
            tryCompare(home.shareTextDialog, "opened", true)
            return home.shareTextDialog
        }

        function test_layout_by_width_data() {
            return [
                { tag: "720", width: 720, home: "mobileHome" },
                { tag: "721", width: 721, home: "widescreenHome" },
            ]
        }

        function test_layout_by_width(data) {
            compare(openHome(data.width).page.homeScreen.objectName, data.home)
        }

        function test_resizing_switches_the_layout_at_once() {
            const app = openHome(721)
            app.width = 720
            compare(app.page.homeScreen.objectName, "mobileHome")
            app.width = 1000
            compare(app.page.homeScreen.objectName, "widescreenHome")
        }

        function test_typed_text_survives_closing_the_dialog() {
            const home = openHome().page.homeScreen
            const dialog = openShareText(home)
            const field = findChild(dialog, "shareTextField")
            field.forceActiveFocus()
            for (const c of "hello there")
                keyClick(c)
            mouseClick(findChild(dialog, "shareTextClose"))
            tryCompare(dialog, "visible", false)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(field.text, "hello there")
            compare(home.textController, "hello there")
        }

        function test_paste_replaces_the_text() {
            const home = openHome().page.homeScreen
            const dialog = openShareText(home)
            const field = findChild(dialog, "shareTextField")
            field.text = "typed before"
            Clipboard.setText("from the clipboard")
            mouseClick(findChild(dialog, "pasteButton"))
            compare(field.text, "from the clipboard")
        }

        function test_cancelled_file_picker_brings_the_cards_back() {
            const home = openHome().page.homeScreen
            mouseClick(findChild(home, "shareCard"))
            tryCompare(home.shareOptions, "opened", true)
            mouseClick(findChild(home.shareOptions, "filesOption"))
            tryCompare(FilePicker, "picking", true)
            verify(home.isLoading)
            verify(findChild(home, "waitingView").visible)
            verify(!findChild(home, "homeCards").visible)
            // The options sheet was closed before the dialog opened.
            tryCompare(home.shareOptions, "visible", false)

            FilePicker.cancelled()
            compare(SnackBar.text, "No file chosen")
            verify(SnackBar.showing)
            verify(SnackBar.floating)
            compare(home.isLoading, false)
            verify(findChild(home, "homeCards").visible)
            verify(!findChild(home, "waitingView").visible)
        }

        function test_receive_card_opens_the_receive_page() {
            const app = openHome()
            mouseClick(findChild(app.page.homeScreen, "receiveCard"))
            tryCompare(app, "pageName", "receivePage")
            compare(app.navigator.depth, 2)
        }

        function test_theme_switch_repaints_without_leaving_the_page() {
            const app = openHome()
            const shell = app.page
            const background = shell.background
            const help = findChild(shell, "helpButton")
            verify(Qt.colorEqual(background.color, "#1B2023"))
            verify(Qt.colorEqual(help.background.color, "#263238"))

            ThemeController.setLight()
            tryVerify(() => Qt.colorEqual(background.color, "white"))
            tryVerify(() => Qt.colorEqual(help.background.color, "white"))
            compare(app.page, shell)
            compare(app.navigator.depth, 1)

            ThemeController.setDark()
            tryVerify(() => Qt.colorEqual(background.color, "#1B2023"))
            compare(app.page, shell)
        }
    }
}
