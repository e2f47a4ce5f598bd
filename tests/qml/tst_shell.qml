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
        name: "Shell"
        when: windowShown

        function init() {
            ThemeController.setDark()
            SnackBar.dismiss()
        }

        function openHome() {
            AppData.setBoolPreference("isIntroRead", true)
            const app = createTemporaryObject(appComponent, window)
            tryCompare(app, "pageName", "appShell", 5000)
            tryCompare(app.navigator, "busy", false)
            return app
        }

        function test_backspace_closes_the_open_side_menu() {
            const shell = openHome().page
            const menu = shell.sideMenu
            keyClick(Qt.Key_Backspace) // closed: nothing happens
            verify(!menu.visible)
            shell.openSideMenu()
            tryCompare(menu, "opened", true)
            keyClick(Qt.Key_Backspace)
            tryCompare(menu, "visible", false)
        }

        function test_help_dialog_closes_with_its_button() {
            const shell = openHome().page
            mouseClick(findChild(shell, "helpButton"))
            tryCompare(shell.helpDialog, "opened", true)
            mouseClick(findChild(shell.helpDialog, "helpCloseButton"))
            tryCompare(shell.helpDialog, "visible", false)
        }

        function test_click_beside_a_dialog_gives_the_negative_answer() {
            const shell = openHome().page
            const dialog = shell.helpDialog
            const spy = createTemporaryQmlObject("import QtQuick; import QtTest; SignalSpy { signalName: 'rejected' }", window)
            spy.target = dialog
            dialog.open()
            tryCompare(dialog, "opened", true)
            mouseClick(window, 5, 5)
            tryCompare(dialog, "visible", false)
            compare(spy.count, 1)
        }

        function test_named_routes_open_their_pages_data() {
            return [
                { tag: "/sharepage", page: "sharePage", asks: true },
                { tag: "/receivepage", page: "receivePage" },
                { tag: "/history", page: "historyPage" },
                { tag: "/apps", page: "appsList" },
            ]
        }

        function test_named_routes_open_their_pages(data) {
            const app = openHome()
            Navigator.pushNamed(data.tag)
            tryCompare(app, "pageName", data.page)
            tryCompare(app.navigator, "busy", false)
            mouseClick(findChild(app.page, "backButton"))
            if (data.asks) {
                // The Share page asks before it stops the share and goes home.
                const dialog = app.page.alertDialog
                tryCompare(dialog, "opened", true)
                mouseClick(findChild(dialog, "acceptButton"))
            }
            tryCompare(app, "pageName", "appShell")
        }

        function test_close_topmost_closes_the_newest_popup_first() {
            const app = openHome()
            const home = app.page.homeScreen
            home.openShareOptions()
            tryCompare(home.shareOptions, "opened", true)
            home.openShareText()
            tryCompare(home.shareTextDialog, "opened", true)
            Navigator.closeTopmost()
            tryCompare(home.shareTextDialog, "visible", false)
            verify(home.shareOptions.visible)
            Navigator.closeTopmost()
            tryCompare(home.shareOptions, "visible", false)
            compare(app.pageName, "appShell")
        }

        function test_snack_bars_wait_their_turn() {
            const app = openHome()
            SnackBar.showSnackBar("first")
            SnackBar.showPlainSnackBar("second")
            compare(SnackBar.text, "first")
            compare(SnackBar.pending, 1)
            const bar = findChild(app, "snackBar")
            // A sideways swipe sends it away.
            tryVerify(() => bar.opacity === 1)
            mouseDrag(bar, bar.width / 2, bar.height / 2, bar.width / 2, 0)
            tryCompare(SnackBar, "text", "second")
            verify(!SnackBar.floating)
        }
    }
}
