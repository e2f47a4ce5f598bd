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
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "Share"
        when: windowShown

        function init() {
            ThemeController.setDark()
            SnackBar.dismiss()
            ReceiverDataController.clear()
            TransferSupport.shareOnLoopback()
        }

        function cleanup() {
            TransferSupport.stopSharing()
        }

        function openHome(width, height) {
            AppData.setBoolPreference("isIntroRead", true)
            const app = createTemporaryObject(appComponent, window,
                                              { width: width || 1100, height: height || 720 })
            tryCompare(app, "pageName", "appShell", 5000)
            tryCompare(app.navigator, "busy", false)
            return app
        }

        // Shares `names` (files made for the test) the way the home screen does.
        function shareFiles(app, names) {
            Sender.handleSharing([], false)
            tryCompare(FilePicker, "picking", true)
            FilePicker.filesChosen(names.map(name => "file://" + TransferSupport.writeFile(name)))
            tryCompare(app, "pageName", "sharePage")
            tryCompare(app.navigator, "busy", false)
            return app.page
        }

        function shareText(app) {
            Sender.sharedText = "hello"
            Sender.handleSharing([], true)
            tryCompare(app, "pageName", "sharePage")
            tryCompare(app.navigator, "busy", false)
            return app.page
        }

        function report(id, name, fileName, number, completed) {
            ReceiverDataController.processReceiversData({
                receiverID: id, hostName: name, os: "linux", currentFileName: fileName,
                currentFileNumber: String(number), filesCount: 2,
                isCompleted: completed ? "true" : "false" })
        }


        function receiverLines(page) {
            const card = findChild(page, "receiversCard")
            const lines = []
            // Delegates in model order.
            const repeater = card.contentItem.children[0].children
            for (let i = 0; i < repeater.length; ++i) {
                const item = repeater[i]
                if (item.objectName !== "receiverItem")
                    continue
                lines.push(findChild(item, "receiverName").text + " | " + item.statusText)
            }
            return lines
        }

        function test_ready_message_data() {
            return [
                { tag: "one file", files: ["a.txt"], text: false,
                  message: "Your file is ready to be shared\nAsk receiver to tap on receive button" },
                { tag: "two files", files: ["a.txt", "b.pdf"], text: false,
                  message: "Your files are ready to be shared\nAsk receiver to tap on receive button" },
                { tag: "text", files: [], text: true,
                  message: "Your text is ready to be shared\nReceiver should be using Dravnel v1.0 or above in order to receive text" },
            ]
        }

        function test_ready_message(data) {
            const app = openHome()
            const page = data.text ? shareText(app) : shareFiles(app, data.files)
            compare(findChild(page, "readyMessage").text, data.message)
            compare(page.isRawText, data.text)
        }

        function test_qr_code_and_details_of_the_running_share() {
            const page = shareFiles(openHome(), ["a.txt", "b.pdf"])
            const url = page.model.skarvelURL
            verify(/^http:\/\/127\.0\.0\.1:\d+\/dravnel-server$/.test(url), url)
            const qr = findChild(page, "shareQrCode")
            compare(qr.text, url)
            verify(qr.moduleCount > 0)
            verify(qr.modulePixels >= 1)
            // Whole modules, as large as fit with the quiet zone in the 200 box: 5 pixels for
            // the 29 modules of an address, a 185-pixel square.
            compare(qr.moduleCount, 29)
            compare(qr.modulePixels, Math.floor(200 / (qr.moduleCount + 8)))
            compare(qr.squareSide, (qr.moduleCount + 8) * qr.modulePixels)
            verify(qr.squareSide > 180 && qr.squareSide <= 200)

            verify(findChild(page, "detailsCard").visible)
            verify(!findChild(page, "receiversCard").visible)
            compare(findChild(page, "infoHeading").text, " Receiver can discover you as,")
            compare(findChild(page, "ipRow").text, "IP          127.0.0.1")
            compare(findChild(page, "userRow").text, "User      " + AppData.username)
            compare(findChild(page, "osRow").text, "OS         linux")
            compare(findChild(page, "versionRow").text, "VersionTest OS 1.0")
        }

        function test_narrow_layout_stacks_and_labels_end_in_colons() {
            const app = openHome(720)
            const page = shareFiles(app, ["a.txt"])
            compare(findChild(page, "shareVisuals").columns, 1)
            compare(findChild(page, "ipRow").text, "IP           : 127.0.0.1")
            compare(findChild(page, "versionRow").text, "Version : Test OS 1.0")
            // The code comes first, as large as leaves a margin (up to 240), without the
            // animation above it.
            const qr = findChild(page, "shareQrCode")
            compare(qr.width, 240)
            compare(qr.modulePixels, Math.floor(240 / (qr.moduleCount + 8)))
            verify(qr.mapToItem(page, 0, 0).y < page.header.height + 40)
            const card = findChild(page, "detailsCard")
            compare(card.width, 720 / 1.25)
            compare(card.height, 128)
            app.width = 721
            tryCompare(findChild(page, "shareVisuals"), "columns", 2)
        }

        // The code and the cards grow with a large window; the cards keep readable lines.
        function test_a_large_window_scales_the_code_and_the_cards() {
            const page = shareFiles(openHome(2560, 1440), ["a.txt"])
            const qr = findChild(page, "shareQrCode")
            verify(qr.width >= 380, "code box " + qr.width)
            verify(findChild(page, "detailsCard").width <= 880)
        }

        // The labels are padded with blanks, which line nothing up in a proportional font: the
        // values of the four rows (and, narrow, the colons) must still start at one x.
        function test_details_values_line_up_data() {
            return [
                { tag: "wide", width: 1100, colons: false },
                { tag: "narrow", width: 720, colons: true },
            ]
        }
        function test_details_values_line_up(data) {
            const page = shareFiles(openHome(data.width), ["a.txt"])
            const card = findChild(page, "detailsCard")
            const rows = ["ipRow", "userRow", "osRow", "versionRow"].map(name => findChild(page, name))
            const startOf = (row, name) => findChild(row, name).mapToItem(card, 0, 0).x
            const valueX = startOf(rows[0], "infoValue")
            for (const row of rows) {
                compare(startOf(row, "infoValue"), valueX, row.objectName)
                const label = findChild(row, "infoLabel")
                verify(label.contentWidth <= label.width, row.objectName + " label fits its column")
                compare(findChild(row, "infoColon").visible, data.colons)
                if (data.colons)
                    compare(startOf(row, "infoColon"), startOf(rows[0], "infoColon"), row.objectName)
            }
        }

        // The address and the details stay for whoever comes later; the receivers show below.
        function test_receivers_card_joins_the_details_and_updates_in_place() {
            const page = shareFiles(openHome(), ["a.txt", "b.pdf"])
            report(7, "Bo", "", 0, false)
            tryVerify(() => findChild(page, "receiversCard").visible)
            verify(findChild(page, "detailsCard").visible)
            verify(findChild(page, "addressCard").visible)
            compare(findChild(page, "sharingStatusHeading").text, "Sharing status")
            compare(receiverLines(page), ["Receiver name : Bo | Sending '' (0 out of 2 files)"])

            report(3, "Ann", "a.txt", 1, false)
            report(7, "Bo", "b.pdf", 2, false)
            compare(receiverLines(page), ["Receiver name : Bo | Sending 'b.pdf' (2 out of 2 files)",
                                          "Receiver name : Ann | Sending 'a.txt' (1 out of 2 files)"])
            report(7, "Bo", "", 0, true)
            compare(receiverLines(page), ["Receiver name : Bo | All files sent",
                                          "Receiver name : Ann | Sending 'a.txt' (1 out of 2 files)"])
        }

        // A completion says "All files sent" only when every file was served in full to that
        // receiver; otherwise how many arrived and how many were skipped.
        function test_completion_says_how_many_files_arrived_data() {
            return [
                { tag: "all served", received: 2, status: "All files sent" },
                { tag: "one skipped", received: 1, status: "1 of 2 files received, 1 skipped" },
                { tag: "none served", received: 0, status: "0 of 2 files received, 2 skipped" },
                { tag: "not judged", received: -1, status: "All files sent" },
            ]
        }

        function test_completion_says_how_many_files_arrived(data) {
            const page = shareFiles(openHome(), ["a.txt", "b.pdf"])
            report(7, "Bo", "b.pdf", 2, false)
            ReceiverDataController.processReceiversData({
                receiverID: 7, hostName: "Bo", os: "linux", currentFileName: "",
                currentFileNumber: "0", filesCount: 2, isCompleted: "true",
                filesReceived: data.received })
            compare(receiverLines(page), ["Receiver name : Bo | " + data.status])
            // A file fetched again after the end shows as under way, then the count returns.
            report(7, "Bo", "b.pdf", 2, false)
            compare(receiverLines(page), ["Receiver name : Bo | Sending 'b.pdf' (2 out of 2 files)"])
        }

        // The address a person types, with the port, and what is shared: a few names and how
        // many more, their count and size; or the first lines of a text.
        function test_address_and_what_is_shared_data() {
            return [
                { tag: "two files", files: ["a.txt", "b.pdf"], summary: "2 files, 4 bytes",
                  names: ["a.txt", "b.pdf"], more: false },
                { tag: "five files", files: ["a.txt", "b.pdf", "c.jpg", "d.png", "e.md"],
                  summary: "5 files, 10 bytes", names: ["a.txt", "b.pdf", "c.jpg"], more: "and 2 more" },
                { tag: "text", text: "one\ntwo\nthree\nfour", summary: "A text of 4 lines",
                  names: [], preview: "one\ntwo\nthree\n…" },
            ]
        }
        function test_address_and_what_is_shared(data) {
            const app = openHome()
            let page
            if (data.text) {
                Sender.sharedText = data.text
                Sender.handleSharing([], true)
                tryCompare(app, "pageName", "sharePage")
                page = app.page
            } else {
                Sender.handleSharing([], false)
                tryCompare(FilePicker, "picking", true)
                FilePicker.filesChosen(data.files.map(
                    name => "file://" + TransferSupport.writeFile(name, "xy")))
                tryCompare(app, "pageName", "sharePage")
                page = app.page
            }
            const port = /:(\d+)\/dravnel-server$/.exec(page.model.skarvelURL)[1]
            compare(findChild(page, "addressText").text, "http://127.0.0.1:" + port + "/")
            compare(findChild(page, "sharedSummary").text, data.summary)
            const names = []
            const collect = item => {
                if (item.objectName === "sharedName" && item.visible)
                    names.push(item.text)
                for (let i = 0; i < item.children.length; ++i)
                    collect(item.children[i])
            }
            collect(findChild(page, "addressCard"))
            compare(names, data.names)
            compare(findChild(page, "sharedMore").visible, !!data.more)
            if (data.more)
                compare(findChild(page, "sharedMore").text, data.more)
            compare(findChild(page, "sharedTextPreview").text, data.preview || "")

            findChild(page, "copyAddressButton").clicked()
            compare(Clipboard.text(), "http://127.0.0.1:" + port + "/")
        }

        // Closing the window while sharing asks first; "Stay" keeps the share, "Quit" lets
        // the window close. Without a share nothing is asked.
        function test_closing_the_window_while_sharing_asks_first() {
            const app = openHome()
            verify(app.mayClose())
            const page = shareFiles(app, ["a.txt"])
            const quitSpy = createTemporaryObject(spyComponent, window,
                                                  { target: app, signalName: "quitConfirmed" })
            verify(!app.mayClose())
            const dialog = app.quitDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Stop sharing and quit?")
            mouseClick(findChild(dialog, "rejectButton"))
            tryCompare(dialog, "visible", false)
            compare(quitSpy.count, 0)
            verify(TransferSupport.isServing())
            compare(app.page, page)

            verify(!app.mayClose())
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog, "acceptButton"))
            tryCompare(quitSpy, "count", 1)
            verify(app.mayClose())
        }

        function test_text_share_says_the_text_is_received() {
            const page = shareText(openHome())
            report(5, "Cy", "", 0, true)
            compare(receiverLines(page), ["Receiver name : Cy | Text is received"])
        }

        function test_title_bar_back_asks_then_terminates_and_goes_home() {
            const app = openHome()
            const page = shareFiles(app, ["a.txt"])
            report(1, "Bo", "a.txt", 1, false)
            mouseClick(findChild(page, "backButton"))
            const dialog = page.alertDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Server alert")
            compare(findChild(dialog, "dialogText").text,
                    "Would you like to terminate the current session")
            compare(findChild(dialog, "rejectButton").text, "Stay")
            compare(findChild(dialog, "acceptButton").text, "Terminate")

            mouseClick(findChild(dialog, "rejectButton"))
            tryCompare(dialog, "visible", false)
            compare(app.page, page)
            verify(TransferSupport.isServing())
            compare(ReceiverDataController.count, 1)

            mouseClick(findChild(page, "backButton"))
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog, "acceptButton"))
            tryCompare(app, "pageName", "appShell")
            compare(app.navigator.depth, 1)
            verify(!TransferSupport.isServing())
            compare(ReceiverDataController.count, 0)
        }

        function test_other_ways_out_ask_and_stay_keeps_the_receivers() {
            const app = openHome()
            const page = shareFiles(app, ["a.txt"])
            report(1, "Bo", "a.txt", 1, false)
            Navigator.pop()
            const dialog = page.willPopDialog
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog, "dialogText").text,
                    "Would you like to terminate the current session ?")
            mouseClick(window, 5, 5) // beside the dialog: stay
            tryCompare(dialog, "visible", false)
            compare(app.page, page)
            verify(TransferSupport.isServing())
            compare(ReceiverDataController.count, 1)
            verify(findChild(page, "receiversCard").visible)
            compare(receiverLines(page), ["Receiver name : Bo | Sending 'a.txt' (1 out of 2 files)"])

            Navigator.pop()
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog, "rejectButton"))
            tryCompare(dialog, "visible", false)
            compare(ReceiverDataController.count, 1)

            keySequence(StandardKey.Back)
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog, "acceptButton"))
            tryCompare(app, "pageName", "appShell")
            verify(!TransferSupport.isServing())
            compare(ReceiverDataController.count, 0)
        }

        function test_open_approvals_close_and_deny_when_the_share_stops() {
            const app = openHome()
            const page = shareFiles(app, ["a.txt"])
            TransferSupport.forgetAnswers()
            TransferSupport.askApprovalOfShare("Ann", "linux")
            tryCompare(UiBridge, "pendingApprovals", 1)
            TransferSupport.stopSharing()
            tryCompare(UiBridge, "pendingApprovals", 0)
            tryVerify(() => TransferSupport.answers().length === 1)
            compare(TransferSupport.answers(), ["Ann:false"])
        }

        function test_stacked_approval_dialogs_answer_their_own_requests() {
            const app = openHome()
            const page = shareFiles(app, ["a.txt"])
            TransferSupport.forgetAnswers()
            const first = TransferSupport.askApproval("Ann", "linux")
            // A name from the network is shown as it is, never read as markup.
            const second = TransferSupport.askApproval("<b>Bo</b>", "windows")
            const ann = findChild(app, "requestDialog" + first)
            const bo = findChild(app, "requestDialog" + second)
            tryCompare(ann, "opened", true)
            tryCompare(bo, "opened", true)
            compare(ann.title, "Request from receiver")
            compare(findChild(bo, "dialogText").text,
                    "<b>Bo</b> (windows) is requesting for files. Would you like to share with them ?")
            compare(findChild(bo, "dialogText").textFormat, Text.PlainText)
            compare(findChild(bo, "rejectButton").text, "Deny")
            compare(findChild(bo, "acceptButton").text, "Accept")

            mouseClick(findChild(bo, "acceptButton"))
            tryCompare(bo, "visible", false)
            verify(ann.visible)
            compare(TransferSupport.answers(), ["<b>Bo</b>:true"])

            mouseClick(window, 5, 5) // beside the remaining dialog denies it
            tryCompare(ann, "visible", false)
            compare(TransferSupport.answers(), ["<b>Bo</b>:true", "Ann:false"])
            compare(app.page, page)
        }
    }
}
