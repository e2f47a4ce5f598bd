import QtQuick
import QtTest
import Dravnel

// Every dialog of the program has the one look: the title at one size, corners rounded like the
// cards, in both themes.
Item {
    id: window
    width: 1100
    height: 720

    Component { id: help; HelpDialog {} }
    Component { id: shareText; ShareTextDialog {} }
    Component { id: credits; CreditsDialog {} }
    Component { id: search; SearchDialog {} }
    Component { id: exportText; ExportTextDialog {} }
    Component { id: choice; ChoiceDialog { title: "Server alert"; text: "Would you like to terminate the current session"; rejectText: "Stay"; acceptText: "Terminate" } }
    Component { id: request; RequestDialog { requestId: -1; receiverName: "Ann"; receiverOs: "linux" } }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function cleanup() {
            ThemeController.setDark()
            AppData.setBoolPreference("isDarkTheme", true)
        }

        function test_one_dialog_style_data() {
            const dialogs = [
                { name: "Help", component: help },
                { name: "Share text", component: shareText },
                { name: "Credits", component: credits },
                { name: "Search", component: search },
                { name: "Enter file name to save", component: exportText },
                { name: "Server alert", component: choice },
                { name: "Request from receiver", component: request },
            ]
            const rows = []
            for (const dialog of dialogs) {
                for (const dark of [true, false])
                    rows.push({ tag: dialog.name + (dark ? ", dark" : ", light"),
                                component: dialog.component, title: dialog.name, dark: dark })
            }
            return rows
        }

        function test_one_dialog_style(data) {
            AppData.setBoolPreference("isDarkTheme", data.dark)
            data.dark ? ThemeController.setDark() : ThemeController.setLight()
            const dialog = createTemporaryObject(data.component, window)
            dialog.open()
            tryCompare(dialog, "opened", true)

            const title = findChild(dialog, "dialogTitle")
            verify(title, "the dialog has the common title row")
            compare(title.text, data.title)
            verify(title.visible)
            compare(title.font.pixelSize, 20)
            verify(title.font.bold)

            // Rounded: the corners show what is beside the dialog, the edges between them the
            // dialog's own colour.
            const background = findChild(dialog, "dialogBackground")
            compare(background.radius, 20)
            // The shadow is a layer, which offscreen rendering leaves out; the shape is the point.
            background.layer.enabled = false
            waitForRendering(background)
            const image = grabImage(window)
            const origin = background.mapToItem(window, 0, 0)
            const w = background.width
            const h = background.height
            const colourAt = (x, y) => image.pixel(Math.round(origin.x + x), Math.round(origin.y + y))
            const fill = background.color
            const same = (c) => Math.abs(c.r - fill.r) < 0.02 && Math.abs(c.g - fill.g) < 0.02
                             && Math.abs(c.b - fill.b) < 0.02
            for (const [x, y] of [[1, 1], [w - 2, 1], [1, h - 2], [w - 2, h - 2]])
                verify(!same(colourAt(x, y)), "corner " + x + "," + y + " is " + colourAt(x, y))
            for (const [x, y] of [[w / 2, 1], [w / 2, h - 2], [1, h / 2], [w - 2, h / 2]])
                verify(same(colourAt(x, y)), "edge " + x + "," + y + " is " + colourAt(x, y))

            dialog.close()
            tryCompare(dialog, "visible", false)
        }
    }
}
