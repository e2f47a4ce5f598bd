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
        name: "Receive"
        when: windowShown

        readonly property var ann: ({ ip: "192.168.1.7", port: 4040, host: "Ann", os: "windows",
                                      version: "11", "files-count": 2 })
        readonly property var bo: ({ ip: "192.168.1.9", port: 4040, host: "Bo", os: "linux",
                                     version: "6.1", "files-count": 0, type: "raw_text" })

        function init() {
            ThemeController.setDark()
            SnackBar.dismiss()
            TransferSupport.scriptReceiver()
        }

        function cleanup() {
            TransferSupport.stopScriptingReceiver()
        }

        function openReceive(senders, width, height) {
            TransferSupport.setSenders(senders)
            AppData.setBoolPreference("isIntroRead", true)
            const app = createTemporaryObject(appComponent, window,
                                              { width: width || 1100, height: height || 720 })
            tryCompare(app, "pageName", "appShell", 5000)
            tryCompare(app.navigator, "busy", false)
            Navigator.pushNamed("/receivepage")
            tryCompare(app, "pageName", "receivePage")
            tryCompare(app.navigator, "busy", false)
            return app
        }

        function test_nothing_found_shows_a_tip_and_scans_again_on_request() {
            const app = openReceive([])
            const page = app.page
            tryCompare(page.model, "view", ReceivePageModel.Empty)
            const tip = findChild(page, "errorText").text
            verify(tip.indexOf("mobile hotspot") >= 0, tip)
            const scans = TransferSupport.scans()
            mouseClick(findChild(page, "rescanButton"))
            compare(page.model.view, ReceivePageModel.Scanning)
            verify(findChild(page, "searchingView").visible)
            tryCompare(page.model, "view", ReceivePageModel.Empty)
            compare(TransferSupport.scans(), scans + 1)
        }

        function test_an_empty_scan_explains_itself() {
            TransferSupport.setScanDiagnostics(["Scanned 10.20.0.0/24 (hosts 2 to 254) on port 4040.",
                                                "No host accepted a connection on port 4040."])
            const app = openReceive([])
            const page = app.page
            tryCompare(page.model, "view", ReceivePageModel.Empty)
            const lines = findChild(page, "scanDiagnostics")
            verify(lines.visible)
            compare(lines.text, "Scanned 10.20.0.0/24 (hosts 2 to 254) on port 4040.\n"
                                + "No host accepted a connection on port 4040.")
            TransferSupport.setScanDiagnostics([])
        }

        function openConnectDialog(page) {
            mouseClick(findChild(page, "connectByAddressEmpty"))
            const dialog = page.connectDialog
            verify(dialog)
            tryCompare(dialog, "opened", true)
            return dialog
        }

        // The upload page runs while its dialog is open: the QR code carries its address, and
        // closing the dialog stops it.
        function test_receive_from_a_browser_shows_the_page_and_stops() {
            TransferSupport.shareOnLoopback()
            const app = openReceive([])
            const page = app.page
            mouseClick(findChild(page, "receiveFromBrowserButton"))
            const dialog = page.browserDialog
            verify(dialog)
            tryCompare(dialog, "opened", true)
            verify(TransferSupport.isReceivingFromBrowser())
            const code = findChild(dialog.contentItem, "browserQrCode")
            verify(/^http:\/\/127\.0\.0\.1:[0-9]+\/$/.test(code.text), code.text)
            compare(findChild(dialog.contentItem, "addressText").text, code.text)
            compare(findChild(dialog.footer, "browserOpenFolder").visible, false)
            mouseClick(findChild(dialog.footer, "browserReceiveStop"))
            tryCompare(page, "browserDialog", null)
            tryVerify(() => !TransferSupport.isReceivingFromBrowser())
            TransferSupport.stopSharing()
        }

        function test_connect_by_address_asks_that_host_as_if_tapped() {
            TransferSupport.setAddressAnswer({ ip: "192.168.43.1", port: 4040, host: "Hotspot",
                                               os: "linux", version: "6", "files-count": 1 })
            const app = openReceive([])
            const page = app.page
            tryCompare(page.model, "view", ReceivePageModel.Empty)
            const dialog = openConnectDialog(page)
            dialog.address = "192.168.43.1"
            mouseClick(findChild(dialog, "connectButton"))
            compare(TransferSupport.typedAddresses(), ["192.168.43.1"])
            tryCompare(page.model, "view", ReceivePageModel.Waiting)
            tryCompare(page, "connectDialog", null)
            compare(TransferSupport.pendingAccessRequests(), 1)
            TransferSupport.answerAccess(true, 1234567, "file")
            tryCompare(app, "pageName", "progressPage")
        }

        function test_connect_by_address_shows_why_it_failed() {
            TransferSupport.setAddressAnswer({}, "8.8.8.8 is not on a local network")
            const app = openReceive([])
            const page = app.page
            tryCompare(page.model, "view", ReceivePageModel.Empty)
            const dialog = openConnectDialog(page)
            dialog.address = "8.8.8.8"
            mouseClick(findChild(dialog, "connectButton"))
            tryCompare(findChild(dialog, "addressError"), "text", "8.8.8.8 is not on a local network")
            verify(dialog.visible)
            compare(page.model.view, ReceivePageModel.Empty)
            compare(TransferSupport.pendingAccessRequests(), 0)
            dialog.close()
        }

        function test_senders_are_listed_with_their_pictures() {
            const withPicture = Object.assign({}, bo,
                                              { avatar: TransferSupport.assetBytes("assets/avatars/3.png") })
            const page = openReceive([ann, withPicture]).page
            tryCompare(page.model, "view", ReceivePageModel.List)
            const first = findChild(page, "senderCard0")
            const second = findChild(page, "senderCard1")
            compare(first.host, "Ann")
            compare(first.filesText, "2 file(s)")
            compare(String(first.avatarUrl), "qrc:/assets/avatars/1.png")
            compare(second.filesText, "Raw text")
            verify(String(second.avatarUrl).startsWith("image://senderavatar/"))
            tryCompare(findChild(second, "avatar"), "status", Image.Ready)
        }

        function test_denial_brings_the_list_back_without_a_new_scan() {
            const page = openReceive([ann, bo]).page
            tryCompare(page.model, "view", ReceivePageModel.List)
            const scans = TransferSupport.scans()
            mouseClick(findChild(page, "senderCard1"))
            compare(page.model.view, ReceivePageModel.Waiting)
            // Shown with an unbreakable last blank.
            compare(findChild(page, "waitingText").text.replace(/\u00A0/g, " "),
                    "Waiting for sender to approve,ask sender to approve !")
            compare(findChild(page, "saveFolderText").text,
                    "(Files will be saved at Directory: '" + TransferSupport.textFilePath("x").replace(/\/x\.txt$/, "") + "')")
            compare(TransferSupport.pendingAccessRequests(), 1)

            TransferSupport.answerAccess(false)
            compare(page.model.view, ReceivePageModel.List)
            compare(SnackBar.text, "Access denied by the sender")
            verify(!SnackBar.floating)
            compare(TransferSupport.scans(), scans)
        }

        function test_approval_opens_the_progress_page_over_the_waiting_view() {
            const app = openReceive([ann])
            const page = app.page
            tryCompare(page.model, "view", ReceivePageModel.List)
            mouseClick(findChild(page, "senderCard0"))
            TransferSupport.setFileNames(["a.txt", "b.pdf"])
            TransferSupport.answerAccess(true, 1234567, "file")
            tryCompare(app, "pageName", "progressPage")
            compare(app.page.code, 1234567)
            compare(app.page.type, "file")
            compare(TransferSupport.receiverCalls(), ["receive 1234567 file"])
            compare(page.model.view, ReceivePageModel.Waiting)

            // Covered by the Progress page, it does not scan on a new size or theme.
            tryCompare(app.navigator, "busy", false)
            const scans = TransferSupport.scans()
            app.width = 700
            ThemeController.setLight()
            // Both reach the covered page at once; a redraw would show the scanning view now.
            tryCompare(page, "width", 700)
            compare(page.model.view, ReceivePageModel.Waiting)
            compare(TransferSupport.scans(), scans)
        }

        function test_only_the_latest_access_request_counts() {
            const app = openReceive([ann, bo])
            const page = app.page
            tryCompare(page.model, "view", ReceivePageModel.List)
            mouseClick(findChild(page, "senderCard0"))
            app.width = 1000 // a redraw: the list comes back while Ann's request is open
            tryCompare(page.model, "view", ReceivePageModel.List)
            mouseClick(findChild(page, "senderCard1"))
            TransferSupport.answerAccess(false) // Ann's late denial
            compare(page.model.view, ReceivePageModel.Waiting)
            compare(SnackBar.showing, false)
            TransferSupport.answerAccess(true, 7654321, "raw_text")
            tryCompare(app, "pageName", "progressPage")
            compare(TransferSupport.receiverCalls(), ["receive 7654321 raw_text"])
        }

        function test_an_answer_after_leaving_is_dropped() {
            const app = openReceive([ann])
            tryCompare(app.page.model, "view", ReceivePageModel.List)
            mouseClick(findChild(app.page, "senderCard0"))
            mouseClick(findChild(app.page, "backButton"))
            tryCompare(app, "pageName", "appShell")
            tryCompare(app.navigator, "busy", false)
            TransferSupport.answerAccess(true, 1234567, "file")
            // An answer that went through would have pushed a page by now.
            tryCompare(app.navigator, "busy", false)
            compare(app.pageName, "appShell")
            compare(TransferSupport.receiverCalls(), [])
            TransferSupport.answerAccess(false)
            compare(SnackBar.showing, false)
        }

        function test_a_sender_that_is_gone_ends_the_wait() {
            const page = openReceive([ann]).page
            tryCompare(page.model, "view", ReceivePageModel.List)
            mouseClick(findChild(page, "senderCard0"))
            TransferSupport.failAccess("Connection refused")
            compare(page.model.view, ReceivePageModel.List)
            compare(SnackBar.text, "The sender could not be reached")
        }

        function test_a_new_window_size_scans_again() {
            const app = openReceive([ann], 1100)
            const page = app.page
            tryCompare(page.model, "view", ReceivePageModel.List)
            mouseClick(findChild(page, "senderCard0"))
            compare(page.model.view, ReceivePageModel.Waiting)
            const scans = TransferSupport.scans()
            app.width = 700
            compare(page.model.view, ReceivePageModel.Scanning)
            app.width = 650 // a drag goes on: still one scan
            tryCompare(page.model, "view", ReceivePageModel.List)
            compare(TransferSupport.scans(), scans + 1)
            compare(findChild(page, "senderCard0").width, 650 / 1.25)
        }

        function test_a_theme_change_scans_again_and_keeps_waiting() {
            const page = openReceive([ann]).page
            tryCompare(page.model, "view", ReceivePageModel.List)
            mouseClick(findChild(page, "senderCard0"))
            const scans = TransferSupport.scans()
            ThemeController.setLight()
            compare(page.model.view, ReceivePageModel.Scanning)
            tryCompare(page.model, "view", ReceivePageModel.Waiting)
            compare(TransferSupport.scans(), scans + 1)
        }

        // Sizes are measured against the window, whose height includes the top bar.
        function test_sizes_follow_the_window_data() {
            return [
                { tag: "wide", width: 1100, height: 720 },
                { tag: "narrow", width: 520, height: 780 },
                { tag: "smallest", width: 360, height: 560 },
            ]
        }

        function test_sizes_follow_the_window(data) {
            const app = openReceive([], data.width, data.height)
            const page = app.page
            tryCompare(page.model, "view", ReceivePageModel.Empty)
            // The way on stays in view; the cards' texts line up.
            const connect = findChild(page, "connectByAddressEmpty")
            verify(connect.mapToItem(app, 0, connect.height).y <= data.height)
            const error = findChild(page, "errorCard")
            TransferSupport.setScanDiagnostics(["Scanned 10.20.0.0/24 (hosts 2 to 254) on port 4040."])
            page.model.rescan()
            tryCompare(page.model, "view", ReceivePageModel.Empty)
            const diagnostics = findChild(page, "diagnosticsCard")
            verify(diagnostics.visible)
            compare(diagnostics.mapToItem(app, 0, 0).x, error.mapToItem(app, 0, 0).x)
            compare(diagnostics.width, error.width)
            TransferSupport.setScanDiagnostics([])

            TransferSupport.setSenders([ann])
            mouseClick(findChild(page, "rescanButton"))
            tryCompare(page.model, "view", ReceivePageModel.List)
            mouseClick(findChild(page, "senderCard0"))
            compare(page.model.view, ReceivePageModel.Waiting)
            // Half the window's height less 80 below the top bar.
            const text = findChild(page, "waitingText")
            compare(text.mapToItem(app, 0, 0).y, page.header.height + data.height / 2 - 80)
        }

        // The "!" never stands on a line of its own: the last line holds more than it.
        function test_waiting_text_keeps_its_last_word_data() {
            const rows = []
            for (let width = 400; width <= 720; width += 20)
                rows.push({ tag: String(width), width: width })
            return rows
        }

        function test_waiting_text_keeps_its_last_word(data) {
            const page = openReceive([ann], data.width).page
            tryCompare(page.model, "view", ReceivePageModel.List)
            mouseClick(findChild(page, "senderCard0"))
            const label = findChild(page, "waitingText")
            // The same text, laid out alike, reporting the natural width of each line.
            const probe = createTemporaryQmlObject(
                "import QtQuick; Text { property var lineWidths: []; wrapMode: Text.Wrap;"
                + " onLineLaidOut: (line) => { if (line.number === 0) lineWidths = [];"
                + " lineWidths.push(line.implicitWidth) } }", page)
            probe.font = label.font
            probe.width = label.width - label.leftPadding - label.rightPadding
            probe.text = label.text
            compare(probe.lineCount, label.lineCount)
            const bang = createTemporaryQmlObject("import QtQuick; TextMetrics { text: \"!\" }", page)
            bang.font = label.font
            const last = probe.lineWidths[probe.lineWidths.length - 1]
            verify(last > 3 * bang.advanceWidth, "last line " + last + " wide")
        }

        function test_waiting_shows_activity_and_cancel_drops_the_request_data() {
            return [ { tag: "wide", width: 1100 }, { tag: "narrow", width: 520 } ]
        }

        function test_waiting_shows_activity_and_cancel_drops_the_request(data) {
            const app = openReceive([ann, bo], data.width)
            const page = app.page
            tryCompare(page.model, "view", ReceivePageModel.List)
            const scans = TransferSupport.scans()
            mouseClick(findChild(page, "senderCard1"))
            compare(page.model.view, ReceivePageModel.Waiting)
            const indicator = findChild(page, "waitingIndicator")
            verify(indicator.visible)
            verify(indicator.running)
            const cancel = findChild(page, "cancelWaitButton")
            compare(cancel.text, "Cancel")
            verify(cancel.visible)
            // Inside the window, where it can be pressed.
            verify(cancel.mapToItem(app, 0, cancel.height).y <= app.height)
            compare(TransferSupport.pendingAccessRequests(), 1)

            mouseClick(cancel)
            compare(page.model.view, ReceivePageModel.List)
            compare(TransferSupport.pendingAccessRequests(), 0)
            verify(!indicator.running)
            compare(SnackBar.showing, false)
            compare(TransferSupport.scans(), scans) // the same senders, no new scan

            // The list works as before: another request, answered.
            mouseClick(findChild(page, "senderCard0"))
            compare(TransferSupport.pendingAccessRequests(), 1)
            TransferSupport.setFileNames(["a.txt"])
            TransferSupport.answerAccess(true, 1234567, "file")
            tryCompare(app, "pageName", "progressPage")
            compare(TransferSupport.receiverCalls(), ["receive 1234567 file"])
        }

        function test_backspace_closes_the_page() {
            const app = openReceive([])
            keyClick(Qt.Key_Backspace)
            tryCompare(app, "pageName", "appShell")
        }
    }
}
