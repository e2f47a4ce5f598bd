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
        name: "Progress"
        when: windowShown

        function init() {
            ThemeController.setDark()
            SnackBar.dismiss()
            TransferSupport.scriptReceiver()
            TransferSupport.setRawText("")
            TransferSupport.setFinished(false, 0)
            TransferSupport.setSpeeds(0, 0, 0)
            TestSupport.forgetOpenedUrls()
        }

        function cleanup() {
            TransferSupport.stopScriptingReceiver()
        }

        // The Progress page for a sender of `names` (files) or of a text.
        function openProgress(names, type, width, height) {
            AppData.setBoolPreference("isIntroRead", true)
            const app = createTemporaryObject(appComponent, window,
                                              { width: width || 1100, height: height || 720 })
            tryCompare(app, "pageName", "appShell", 5000)
            tryCompare(app.navigator, "busy", false)
            TransferSupport.setFileNames(names)
            const sender = TransferSupport.makeSender({
                ip: "192.168.1.7", port: 4040, host: "Ann", os: "linux", version: "6.1",
                "files-count": names ? names.length : 0, type: type || "file" })
            Navigator.pushNamed("/progress",
                                { senderModel: sender, code: 1234567, type: type || "file" })
            tryCompare(app, "pageName", "progressPage")
            tryCompare(app.navigator, "busy", false)
            return app
        }

        function row(page, index) {
            return findChild(page, "fileRow" + index)
        }

        function test_a_row_from_waiting_to_completed() {
            const page = openProgress(["a.txt", "b.pdf"]).page
            compare(TransferSupport.receiverCalls(), ["receive 1234567 file"])
            compare(PercentageController.files.count, 2)
            tryVerify(() => row(page, 1) !== null)
            const first = row(page, 0)
            compare(findChild(first, "fileName").text, "a.txt")
            compare(findChild(first, "statusText").text, "Waiting")
            verify(!findChild(first, "estimate").visible)
            verify(findChild(first, "cancelButton").visible)
            compare(findChild(first, "progressLine").length, 0)
            compare(page.pageTitle, " Receiving")

            TransferSupport.setEstimatedTime("About 5 seconds left")
            TransferSupport.setFileState(0, "downloading", 42, false, false)
            compare(findChild(first, "statusText").text, "42.0")
            const estimate = findChild(first, "estimate")
            verify(estimate.visible)
            compare(estimate.text, "About 5 seconds left")
            compare(findChild(first, "progressLine").length, (page.pageWidth - 80) * 0.42)
            // The other row is not redrawn with the estimate.
            verify(!findChild(row(page, 1), "estimate").visible)

            TransferSupport.setFileState(0, "downloaded", 100, false, true)
            compare(findChild(first, "statusText").text, "Completed")
            verify(!estimate.visible)
            verify(findChild(first, "doneMark").visible)
            verify(!findChild(first, "cancelButton").visible)

            TransferSupport.setFileState(1, "downloaded", 100, false, true)
            TransferSupport.setFinished(true, 60)
            compare(page.pageTitle, "Received")
        }

        // A share of 10,000 files: the list has every row but makes delegates only for the
        // rows in view, and a row's progress redraws that row without remaking the others.
        function test_ten_thousand_rows_make_only_the_visible_delegates() {
            const names = []
            for (let i = 0; i < 10000; ++i)
                names.push("photo" + i + ".jpg")
            const page = openProgress(names).page
            compare(PercentageController.files.count, 10000)
            const list = findChild(page, "fileList")
            tryCompare(list, "count", 10000)
            tryVerify(() => row(page, 0) !== null)
            const first = row(page, 0)
            verify(row(page, 9999) === null)
            verify(list.contentItem.children.length < 100,
                   list.contentItem.children.length + " delegates made")

            TransferSupport.setFileState(5000, "downloading", 42, false, false)
            TransferSupport.setFileState(0, "downloading", 7, false, false)
            verify(row(page, 0) === first)
            compare(findChild(first, "statusText").text, "7.0")

            list.positionViewAtEnd()
            tryVerify(() => row(page, 9999) !== null)
            verify(list.contentItem.children.length < 100,
                   list.contentItem.children.length + " delegates made")
        }

        // The finished look: the fire and "Received" only when every file arrived, otherwise
        // how many of how many did; a restart that brings the rest in turns it to the full one.
        function test_finished_says_how_many_arrived_data() {
            return [
                { tag: "all arrived", received: [true, true, true], title: "Received",
                  count: "" },
                { tag: "one cancelled", received: [true, false, true], title: "2 of 3 received",
                  count: "2 of 3 files received" },
                { tag: "all cancelled", received: [false, false, false], title: "0 of 3 received",
                  count: "0 of 3 files received" },
            ]
        }

        function test_finished_says_how_many_arrived(data) {
            const page = openProgress(["a.txt", "b.pdf", "c.bin"]).page
            tryVerify(() => findChild(page, "dashboard") !== null)
            const dashboard = findChild(page, "dashboard")
            for (let i = 0; i < data.received.length; ++i) {
                if (data.received[i])
                    TransferSupport.setFileState(i, "downloaded", 100, false, true)
                else
                    TransferSupport.setFileState(i, "cancelled", 0, true, false)
            }
            TransferSupport.setFinished(true, 42)
            compare(page.pageTitle, data.title)
            verify(findChild(dashboard, "finishedView").visible)
            const all = data.count === ""
            compare(findChild(dashboard, "fire").visible, all)
            compare(findChild(dashboard, "receivedCount").visible, !all)
            if (!all)
                compare(findChild(dashboard, "receivedCount").text, data.count)
            compare(findChild(dashboard, "timeTaken").text, "Time taken, 42 seconds")
            // Both texts stay inside the panel.
            const count = findChild(dashboard, "receivedCount")
            verify(count.mapToItem(dashboard, count.width, 0).x <= dashboard.width)

            // Restarted and brought in: now every file is there.
            for (let j = 0; j < data.received.length; ++j)
                TransferSupport.setFileState(j, "downloaded", 100, false, true)
            compare(page.pageTitle, "Received")
            verify(findChild(dashboard, "fire").visible)
            verify(!findChild(dashboard, "receivedCount").visible)
        }

        function test_cancel_then_restart() {
            const page = openProgress(["a.txt", "b.pdf"]).page
            tryVerify(() => row(page, 1) !== null)
            const second = row(page, 1)
            TransferSupport.startAttempt(1)
            TransferSupport.setFileState(1, "downloading", 10, false, false)
            mouseClick(findChild(second, "cancelButton"))
            verify(TransferSupport.attemptCancelled(1))
            // The download ends as cancelled.
            TransferSupport.setFileState(1, "cancelled", 10, true, false)
            compare(findChild(second, "statusText").text, "Cancelled")
            const restart = findChild(second, "restartButton")
            verify(restart.visible)
            compare(restart.text, "Restart")

            mouseClick(restart)
            compare(TransferSupport.receiverCalls(), ["receive 1234567 file", "getFile b.pdf 1"])
            verify(!PercentageController.files.data(PercentageController.files.index(1, 0),
                                                     Qt.UserRole + 2))
            verify(findChild(second, "cancelButton").visible)
        }

        // The current speed as it reads on screen: the figure and its unit side by side.
        function speedOnScreen(dashboard) {
            return findChild(dashboard, "speedValue").text + findChild(dashboard, "speedUnit").text
        }

        function test_dashboard_speeds_then_time_taken() {
            const page = openProgress(["a.txt"]).page
            tryVerify(() => findChild(page, "dashboard") !== null)
            const dashboard = findChild(page, "dashboard")
            compare(speedOnScreen(dashboard), "0.00 mbps")
            compare(findChild(dashboard, "minSpeed").text, "Min 0.00 mbps")
            compare(findChild(dashboard, "maxSpeed").text, "Max 0.00  mbps")
            compare(dashboard.width, page.pageWidth + 60)
            compare(dashboard.height, 180)

            TransferSupport.setSpeeds(96.5, 12, 120.25)
            compare(speedOnScreen(dashboard), "96.50 mbps")
            compare(findChild(dashboard, "maxSpeed").text, "Max 120.25  mbps")

            TransferSupport.setFinished(true, 60)
            verify(findChild(dashboard, "finishedView").visible)
            verify(!findChild(dashboard, "speedView").visible)
            compare(findChild(dashboard, "timeTaken").text, "Time taken, 1 min, 0 s")
        }

        // Leaving asks only while something is on its way; a finished page offers the save
        // folder and a way out instead.
        function test_leaving_asks_only_while_something_runs() {
            const app = openProgress(["a.txt", "b.pdf"])
            const page = app.page
            tryVerify(() => row(page, 1) !== null)
            verify(page.model.running)
            verify(!findChild(page, "finishedActions").visible)
            page.willPop()
            tryCompare(page.willPopDialog, "opened", true)
            mouseClick(findChild(page.willPopDialog, "rejectButton"))
            tryCompare(page.willPopDialog, "visible", false)
            // So does closing the window.
            verify(!app.mayClose())
            tryCompare(app.quitDialog, "opened", true)
            compare(app.quitDialog.title, "Stop receiving and quit?")
            mouseClick(findChild(app.quitDialog, "rejectButton"))
            tryCompare(app.quitDialog, "visible", false)

            TransferSupport.setFileState(0, "downloaded", 100, false, true)
            TransferSupport.setFileState(1, "downloaded", 100, false, true)
            TransferSupport.setFinished(true, 3)
            verify(!page.model.running)
            verify(findChild(page, "finishedActions").visible)
            verify(app.mayClose())
            // A file fetched again after the end runs again.
            TransferSupport.setFileState(1, "downloading", 10, false, false)
            verify(page.model.running)
            verify(!findChild(page, "finishedActions").visible)
            TransferSupport.setFileState(1, "downloaded", 100, false, true)

            mouseClick(findChild(page, "openFolderButton"))
            compare(TestSupport.openedUrls().length, 1)
            verify(TestSupport.openedUrls()[0].endsWith("/Dravnel"), TestSupport.openedUrls()[0])
            mouseClick(findChild(page, "doneButton"))
            tryCompare(app, "pageName", "appShell")
            compare(app.navigator.depth, 1)
        }

        function test_names_that_cannot_be_fetched() {
            const page = openProgress(null).page
            tryVerify(() => findChild(page, "namesFailed").visible)
            verify(!findChild(page, "fileList").visible)
        }

        function test_a_row_opens_the_file_actually_written() {
            const page = openProgress(["a.txt", "b.pdf"]).page
            tryVerify(() => row(page, 1) !== null)
            const path = TransferSupport.writeFile("received/a (1).txt", "hello")
            TransferSupport.setSavedPath(0, path)
            mouseClick(findChild(row(page, 0), "fileName"))
            compare(TestSupport.openedUrls().length, 1)
            verify(TestSupport.openedUrls()[0].endsWith("/received/a%20(1).txt"))

            // Nothing was written for the second file yet.
            mouseClick(findChild(row(page, 1), "fileName"))
            compare(TestSupport.openedUrls().length, 1)
            compare(SnackBar.text, "Unable to open the file")
            verify(!SnackBar.floating)
        }

        function test_text_copy_and_export() {
            const page = openProgress(null, "raw_text").page
            compare(TransferSupport.receiverCalls(), ["receive 1234567 raw_text"])
            compare(page.pageTitle, "Receiving")
            verify(findChild(page, "textBusy").visible)
            verify(!findChild(page, "exportButton").visible)

            TransferSupport.setRawText("Buy milk")
            compare(page.pageTitle, "Received")
            const text = findChild(page, "receivedText")
            compare(text.text, "Buy milk")
            verify(text.readOnly)
            verify(text.font.pixelSize >= 15)
            mouseClick(findChild(page, "copyButton"))
            compare(Clipboard.text(), "Buy milk")
            compare(SnackBar.text, "Copied to clipboard")
            SnackBar.dismiss()

            // A selection is what is copied.
            text.select(0, 3)
            compare(text.selectedText, "Buy")
            mouseClick(findChild(page, "copyButton"))
            compare(Clipboard.text(), "Buy")
            text.deselect()
            SnackBar.dismiss()

            mouseClick(findChild(page, "exportButton"))
            const dialog = page.exportDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Enter file name to save")
            dialog.fileName = "  "
            verify(!findChild(dialog, "exportSaveButton").enabled) // no hidden ".txt"
            dialog.fileName = "notes.md"
            mouseClick(findChild(dialog, "exportSaveButton"))
            tryCompare(dialog, "visible", false)
            const path = TransferSupport.textFilePath("notes.md")
            verify(path.endsWith("/Dravnel/notes.txt"), path)
            compare(TransferSupport.readFile(path), "Buy milk")
            tryCompare(SnackBar, "text", "File is saved as " + path)

            // The typed name stays for the next export.
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog, "exportNameField").text, "notes.md")
            dialog.close()
        }

        // The view is sized against the window, whose height includes the top bar, and keeps
        // clear of the top bar and of the Export button.
        function test_text_view_fits_beside_export_data() {
            return [
                { tag: "wide", width: 1100, height: 720 },
                { tag: "wider than 1296", width: 1400, height: 800 },
                { tag: "narrow", width: 520, height: 780 },
                { tag: "narrow and low", width: 600, height: 600 },
                { tag: "smallest", width: 360, height: 560 },
            ]
        }

        function test_text_view_fits_beside_export(data) {
            const app = openProgress(null, "raw_text", data.width, data.height)
            const page = app.page
            TransferSupport.setRawText("Buy milk")
            const view = findChild(page, "textView")
            compare(view.width, data.width / 1.2)
            compare(view.height, data.height / 1.4)
            verify(view.mapToItem(app, 0, 0).y >= page.header.height)
            verify(view.mapToItem(app, 0, view.height).y <= data.height)

            const card = findChild(page, "textCard")
            const button = findChild(page, "exportButton")
            verify(button.visible)
            const c = card.mapToItem(app, 0, 0)
            const b = button.mapToItem(app, 0, 0)
            const apart = c.x + card.width <= b.x || b.x + button.width <= c.x
                || c.y + card.height <= b.y || b.y + button.height <= c.y
            verify(apart, "card " + [c.x, c.y, card.width, card.height]
                   + " meets Export " + [b.x, b.y, button.width, button.height])
        }

        function test_export_that_cannot_be_written_says_so() {
            const blocker = TransferSupport.writeFile("not-a-folder", "x")
            TestSupport.setStoreText("directoryPath", blocker)
            const page = openProgress(null, "raw_text").page
            TransferSupport.setRawText("Buy milk")
            mouseClick(findChild(page, "exportButton"))
            tryCompare(page.exportDialog, "opened", true)
            page.exportDialog.fileName = "notes"
            mouseClick(findChild(page.exportDialog, "exportSaveButton"))
            tryVerify(() => SnackBar.text.startsWith("Unable to save the text"))
            TestSupport.removeStoreKey("directoryPath")
        }

        function test_leaving_asks_and_goes_home_without_stopping_downloads() {
            const app = openProgress(["a.txt"])
            const page = app.page
            tryVerify(() => row(page, 0) !== null)
            // Finished, but a file fetched again is still on its way.
            TransferSupport.startAttempt(0)
            TransferSupport.setFileState(0, "downloading", 30, false, false)
            TransferSupport.setFinished(true, 75)

            mouseClick(findChild(page, "backButton"))
            tryCompare(page.alertDialog, "opened", true)
            compare(page.alertDialog.title, "Alert")
            compare(findChild(page.alertDialog, "dialogText").text,
                    "Make sure that transfer is completed !")
            compare(findChild(page.alertDialog, "rejectButton").text, "Stay")
            compare(findChild(page.alertDialog, "acceptButton").text, "Go back")
            mouseClick(findChild(page.alertDialog, "rejectButton"))
            tryCompare(page.alertDialog, "visible", false)
            compare(app.page, page)

            Navigator.pop()
            tryCompare(page.willPopDialog, "opened", true)
            compare(findChild(page.willPopDialog, "dialogText").text,
                    "Make sure that download is completed !")
            mouseClick(window, 5, 5) // beside: stay
            tryCompare(page.willPopDialog, "visible", false)
            compare(app.page, page)
            compare(PercentageController.isFinished, true)

            Navigator.pop()
            tryCompare(page.willPopDialog, "opened", true)
            mouseClick(findChild(page.willPopDialog, "acceptButton"))
            tryCompare(app, "pageName", "appShell")
            compare(app.navigator.depth, 1)
            compare(PercentageController.isFinished, false)
            compare(PercentageController.totalTimeElapsed, 0)
            verify(!TransferSupport.attemptCancelled(0))
        }
    }
}
