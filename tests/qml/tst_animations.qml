import QtQuick
import QtTest
import Dravnel
import DravnelTest

// The looping animations play only while someone can see them and uses the program: they stand
// still on pages that are not shown and after a quiet spell, and the next input starts them again.
Item {
    id: window
    width: 1100
    height: 720

    Component {
        id: appComponent
        AppUnderTest {}
    }

    TestCase {
        name: "Animations"
        when: windowShown

        function cleanup() {
            UserActivity.idleAfter = 60000
            mouseMove(window, 5, 5)
        }

        function open(introRead, pageName) {
            AppData.setBoolPreference("isIntroRead", introRead)
            const app = createTemporaryObject(appComponent, window)
            tryCompare(app, "pageName", pageName, 5000)
            tryCompare(app.navigator, "busy", false)
            return app
        }

        // Frames move on while it plays and hold still while it does not.
        function verifyMoving(view, moving) {
            const player = view.player
            const from = player.currentFrame
            wait(300)
            if (moving)
                verify(player.currentFrame !== from, "frames move on")
            else
                compare(player.currentFrame, from, "still frame")
        }

        function test_home_cards_loop_from_drawn_frames_at_most_30_a_second() {
            const app = open(true, "appShell")
            const view = findChild(findChild(app.page, "shareCard"), "cardAnimation")
            tryCompare(view, "playing", true, 5000)
            verify(view.player.frameCount > 1)
            verify(view.player.frameRate <= 30 && view.player.frameRate >= 20,
                   "frame rate " + view.player.frameRate)
            verifyMoving(view, true)
        }

        function test_an_animation_stops_while_a_page_covers_its_own() {
            const app = open(true, "appShell")
            const home = app.page
            const view = findChild(findChild(home, "receiveCard"), "cardAnimation")
            tryCompare(view, "playing", true, 5000)
            Navigator.pushNamed("/about")
            tryCompare(app, "pageName", "aboutPage", 5000)
            tryCompare(app.navigator, "busy", false)
            compare(view.playing, false)
            verifyMoving(view, false)
            Navigator.pop()
            tryCompare(app.navigator, "busy", false)
            tryCompare(view, "playing", true)
        }

        function test_animations_stand_still_while_the_window_is_hidden() {
            const app = open(true, "appShell")
            const view = findChild(findChild(app.page, "shareCard"), "cardAnimation")
            tryCompare(view, "playing", true, 5000)
            const shown = app.Window.window
            shown.hide()
            tryCompare(view, "playing", false)
            verifyMoving(view, false)
            shown.show()
            tryCompare(view, "playing", true)
        }

        function test_the_introductions_other_pages_do_not_animate() {
            const app = open(false, "introPage")
            const intro = app.page
            const view = findChild(intro, "connectAnimation")
            verify(view.visible)
            compare(view.playing, false)
            compare(view.ready, false, "no frames beyond the still one are drawn")
            verifyMoving(view, false)
            intro.next()
            tryCompare(view, "playing", true, 5000)
            tryCompare(intro, "animating", false)
            intro.back()
            tryCompare(view, "playing", false)
        }

        function test_animations_rest_after_a_quiet_spell_and_input_restarts_them() {
            const app = open(true, "appShell")
            const view = findChild(findChild(app.page, "shareCard"), "cardAnimation")
            tryCompare(view, "playing", true, 5000)
            UserActivity.idleAfter = 400
            tryCompare(UserActivity, "idle", true, 2000)
            compare(view.playing, false)
            verifyMoving(view, false)
            mouseMove(app, 300, 300)
            compare(UserActivity.idle, false)
            tryCompare(view, "playing", true)
            verifyMoving(view, true)
            UserActivity.idleAfter = 60000
            keyClick(Qt.Key_Shift)
            compare(UserActivity.idle, false)
        }
    }
}
