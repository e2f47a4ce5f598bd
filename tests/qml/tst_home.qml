import QtQuick
import QtQuick.Controls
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

        function cleanup() {
            TransferSupport.stopSharing()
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

        // What the window's overlay shows: open dialogs and popups, and their dimming.
        function overlayItemsShown() {
            const overlay = window.Overlay.overlay
            let shown = 0
            for (let i = 0; i < overlay.children.length; ++i)
                shown += overlay.children[i].visible ? 1 : 0
            return shown
        }

        // The sheet stands on the window's bottom edge with both its buttons inside the window.
        function verifySheetIsWhole(app, sheet) {
            const panel = findChild(sheet, "sheetPanel")
            const panelTop = panel.mapToItem(app, 0, 0).y
            compare(panelTop + panel.height, app.height)
            for (const name of ["filesOption", "folderOption", "textOption"]) {
                const button = findChild(sheet, name)
                verify(button.visible, name)
                verify(button.height > 0, name)
                const top = button.mapToItem(app, 0, 0).y
                verify(top >= panelTop && top + button.height <= app.height, name + " at " + top)
            }
        }

        function test_text_share_leaves_the_sheet_under_the_share_page() {
            TransferSupport.shareOnLoopback()
            const app = openHome()
            const home = app.page.homeScreen
            const sheet = home.shareOptions
            const dialog = openShareText(home)
            findChild(dialog, "shareTextField").text = "hello"
            mouseClick(findChild(dialog, "sendButton"))
            tryCompare(app, "pageName", "sharePage")
            tryCompare(app.navigator, "busy", false)
            const sharePage = app.page

            // Nothing of the sheet, its dimming or the dialog is left over the Share page, and
            // the back action reaches the page.
            verify(!sheet.visible)
            tryVerify(() => overlayItemsShown() === 0, 2000, "the overlay is clear") // the dialog fades out
            compare(Navigator.openPopupCount, 0)
            keySequence(StandardKey.Back)
            tryCompare(sharePage.willPopDialog, "opened", true)
            mouseClick(findChild(sharePage.willPopDialog, "acceptButton"))

            // Back home the sheet is still open beneath, whole.
            tryCompare(app, "pageName", "appShell")
            tryCompare(app.navigator, "busy", false)
            verify(sheet.opened)
            verify(sheet.visible)
            verifySheetIsWhole(app, sheet)
            compare(Navigator.openPopupCount, 1)

            // Closed by a tap beside it and opened again: whole again.
            mouseClick(app, app.width / 2, 100)
            tryCompare(sheet, "visible", false)
            compare(Navigator.openPopupCount, 0)
            mouseClick(findChild(home, "shareCard"))
            tryCompare(sheet, "opened", true)
            verifySheetIsWhole(app, sheet)
        }

        function test_sheet_follows_a_new_window_height() {
            const app = openHome(600)
            const home = app.page.homeScreen
            mouseClick(findChild(home, "shareCard"))
            tryCompare(home.shareOptions, "opened", true)
            app.height = 600
            verifySheetIsWhole(app, home.shareOptions)
            app.height = 720
            verifySheetIsWhole(app, home.shareOptions)
            Navigator.closeTopmost()
            tryCompare(home.shareOptions, "visible", false)
        }

        function test_opening_the_sheet_puts_away_a_snack_bar() {
            const home = openHome(600).page.homeScreen
            SnackBar.showSnackBar("No file chosen")
            verify(SnackBar.showing)
            mouseClick(findChild(home, "shareCard"))
            tryCompare(home.shareOptions, "opened", true)
            verify(!SnackBar.showing)
            Navigator.closeTopmost()
            tryCompare(home.shareOptions, "visible", false)
        }

        // A card and its hover or press layer, blended, as the eye sees it.
        function cardColour(card) {
            const base = card.background.color
            const layer = findChild(card, "cardStateLayer")
            const a = layer.opacity * layer.color.a
            return Qt.rgba(base.r * (1 - a) + layer.color.r * a, base.g * (1 - a) + layer.color.g * a,
                           base.b * (1 - a) + layer.color.b * a, 1)
        }
        function distance(c1, c2) {
            return Math.max(Math.abs(c1.r - c2.r), Math.abs(c1.g - c2.g), Math.abs(c1.b - c2.b)) * 255
        }

        function test_cards_stand_out_from_the_page_when_hovered_data() {
            return [ { tag: "dark", dark: true }, { tag: "light", dark: false } ]
        }

        function test_cards_stand_out_from_the_page_when_hovered(data) {
            data.dark ? ThemeController.setDark() : ThemeController.setLight()
            const app = openHome()
            const card = findChild(app.page.homeScreen, "shareCard")
            const page = app.page.background.color
            tryVerify(() => Qt.colorEqual(page, data.dark ? "#1B2023" : "white"))
            const resting = distance(cardColour(card), page)
            mouseMove(card, card.width / 2, card.height / 2)
            tryCompare(card, "hovered", true)
            // Hovering changes the card, and leaves it at least as far from the page colour.
            const hovered = cardColour(card)
            verify(!Qt.colorEqual(hovered, card.background.color))
            verify(distance(hovered, page) >= resting,
                   "hovered " + hovered + " against the page " + page)
            mousePress(card, card.width / 2, card.height / 2)
            verify(distance(cardColour(card), page) >= resting)
            mouseRelease(app, 1, app.height - 1) // beside the card: no click
            mouseMove(app, 1, app.height - 1)
        }

        function test_help_button_moves_out_of_the_snack_bar_way() {
            const app = openHome()
            const help = findChild(app.page, "helpButton")
            const helpBottom = () => help.mapToItem(app, 0, help.height).y
            const restingBottom = helpBottom()
            SnackBar.showSnackBar("No file chosen")
            const bar = findChild(app, "snackBar")
            tryVerify(() => Math.abs(bar.y - (app.height - bar.height - 50)) < 0.5)
            // While the bar is up (it goes after four seconds).
            tryVerify(() => SnackBar.showing && helpBottom() <= bar.y, 3000,
                      "Help ends above the snack bar")
            SnackBar.dismiss()
            tryVerify(() => Math.abs(helpBottom() - restingBottom) < 0.5)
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
            // Nothing is being fetched while the person still chooses.
            verify(!findChild(home, "waitingView").visible)
            verify(findChild(home, "homeCards").visible)
            // The options sheet was closed before the dialog opened.
            tryCompare(home.shareOptions, "visible", false)

            FilePicker.cancelled()
            // The sender hears the answer on its own thread and says so back.
            tryCompare(SnackBar, "text", "No file chosen")
            verify(SnackBar.showing)
            verify(SnackBar.floating)
            tryCompare(home, "isLoading", false)
            verify(findChild(home, "homeCards").visible)
            verify(!findChild(home, "waitingView").visible)
        }

        // "Folder" shares everything in the chosen folder, and the next dialog opens where
        // this one ended, in this run and the next.
        function test_folder_option_shares_the_folder_and_is_remembered() {
            TransferSupport.shareOnLoopback()
            const app = openHome()
            const home = app.page.homeScreen
            mouseClick(findChild(home, "shareCard"))
            tryCompare(home.shareOptions, "opened", true)
            mouseClick(findChild(home.shareOptions, "folderOption"))
            tryCompare(FilePicker, "picking", true)
            const folder = TestSupport.makeFolder("files/raw")
            TestSupport.makeFile("raw/IMG_0001.dng")
            TestSupport.makeFile("raw/IMG_0002.dng")
            FilePicker.filesChosen(["file://" + folder])
            tryCompare(app, "pageName", "sharePage")
            tryCompare(app.navigator, "busy", false)
            compare(findChild(app.page, "sharedSummary").text, "2 files, 8 bytes")
            const parent = folder.substring(0, folder.lastIndexOf("/"))
            compare(FilePicker.startFolder, parent)
            compare(TestSupport.preferenceText("lastPickedFolder"), parent)
            TransferSupport.stopSharing()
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
