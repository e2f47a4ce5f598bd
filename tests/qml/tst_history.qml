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
        name: "History"
        when: windowShown

        function init() {
            ThemeController.setDark()
            SnackBar.dismiss()
            TestSupport.removeStoreKey("sentHistory")
            TestSupport.removeStoreKey("fileInfo")
            TestSupport.forgetOpenedUrls()
        }

        function openHistory() {
            AppData.setBoolPreference("isIntroRead", true)
            const app = createTemporaryObject(appComponent, window)
            tryCompare(app, "pageName", "appShell", 5000)
            Navigator.pushNamed("/history")
            tryCompare(app, "pageName", "historyPage")
            tryCompare(app.navigator, "busy", false)
            return app.page
        }

        function tab(page, name) { return findChild(page, name) }

        function showTab(page, index) {
            mouseClick(findChild(page, index === 0 ? "sentTab" : "receivedTab"))
            tryCompare(page, "currentTab", index)
            // Wait until the tab has slid into place.
            const shown = tab(page, index === 0 ? "sentHistory" : "receivedHistory")
            tryVerify(() => Math.abs(shown.mapToItem(page, 0, 0).x) < 0.5)
        }

        function test_empty_histories_show_their_texts() {
            const page = openHistory()
            compare(page.currentTab, 0)
            const sentText = findChild(tab(page, "sentHistory"), "emptyText")
            verify(sentText.visible)
            compare(sentText.text, "Sent files history will appear here")

            showTab(page, 1)
            const receivedText = findChild(tab(page, "receivedHistory"), "emptyText")
            verify(receivedText.visible)
            compare(receivedText.text, "Received files history will appear here")
        }

        function test_clear_empties_only_the_sent_history_data() {
            return [
                { tag: "with entries", sent: ["/tmp/a.txt", "/tmp/b.txt"] },
                { tag: "already empty", sent: [] },
            ]
        }

        function test_clear_empties_only_the_sent_history(data) {
            if (data.sent.length > 0)
                TestSupport.addSentHistory(data.sent)
            TestSupport.addReceivedHistory("/tmp/received.pdf")
            const page = openHistory()
            compare(page.model.sent.count, data.sent.length)

            // "Clear" asks first; "Cancel" keeps the list.
            mouseClick(findChild(page, "clearButton"))
            const dialog = findChild(page, "clearHistoryDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Clear the sent history?")
            mouseClick(findChild(dialog, "rejectButton"))
            tryCompare(dialog, "visible", false)
            compare(page.model.sent.count, data.sent.length)
            compare(SnackBar.showing, false)

            mouseClick(findChild(page, "clearButton"))
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog, "acceptButton"))
            tryCompare(dialog, "visible", false)
            verify(!page.model.sent.available)
            verify(findChild(tab(page, "sentHistory"), "emptyText").visible)
            compare(TestSupport.storeText("sentHistory"), "")
            compare(page.model.received.count, 1)
            verify(SnackBar.showing)
            verify(SnackBar.floating)
            compare(SnackBar.text, "Sent history cleared")
        }

        function test_entry_icon_by_extension_data() {
            return [
                { tag: "report.final.pdf", icon: "assets/icons/pdffile.svg" },
                { tag: "README", icon: "assets/icons/file.svg" },
            ]
        }

        function test_entry_icon_by_extension(data) {
            TestSupport.addSentHistory(["/tmp/" + data.tag])
            const page = openHistory()
            const entry = findChild(tab(page, "sentHistory"), "historyEntry0")
            compare(findChild(entry, "entryName").text, data.tag)
            const icon = findChild(entry, "entryIcon")
            compare(icon.kind, "svg")
            compare(icon.source, data.icon)
        }

        function test_entry_opens_its_file_by_an_encoded_url() {
            const path = TestSupport.makeFile("my report #1.pdf")
            TestSupport.addSentHistory([path, "/tmp/no such file.pdf"])
            const page = openHistory()
            // The size as the file is now, or that it is gone.
            const details = index => findChild(findChild(tab(page, "sentHistory"),
                                                         "historyEntry" + index), "entryDetails").text
            verify(details(0).startsWith("4 bytes  ·  "), details(0))
            verify(details(1).startsWith("No longer there  ·  "), details(1))
            mouseClick(findChild(tab(page, "sentHistory"), "historyEntry0"))
            const urls = TestSupport.openedUrls()
            compare(urls.length, 1)
            verify(urls[0].startsWith("file:///"), urls[0])
            verify(urls[0].endsWith("/files/my%20report%20%231.pdf"), urls[0])
            verify(!SnackBar.showing)
        }

        function test_received_program_shows_its_folder() {
            const path = TestSupport.makeFile("setup.exe")
            TestSupport.addReceivedHistory(path)
            const page = openHistory()
            showTab(page, 1)
            mouseClick(findChild(tab(page, "receivedHistory"), "historyEntry0"))
            const urls = TestSupport.openedUrls()
            compare(urls.length, 1)
            verify(urls[0].endsWith("/files"), urls[0])
            compare(SnackBar.text, "This file is a program: its folder is shown instead")
        }

        function test_deleted_file_is_reported_and_kept() {
            const path = TestSupport.makeFile("gone.txt")
            TestSupport.addReceivedHistory(path)
            verify(TestSupport.removeFile(path))
            const page = openHistory()
            showTab(page, 1)
            mouseClick(findChild(tab(page, "receivedHistory"), "historyEntry0"))
            compare(SnackBar.text, "Unable to open the file")
            verify(SnackBar.showing)
            verify(!SnackBar.floating)
            compare(TestSupport.openedUrls().length, 0)
            compare(page.model.received.count, 1)
            verify(findChild(tab(page, "receivedHistory"), "historyEntry0").visible)
        }
    }
}
