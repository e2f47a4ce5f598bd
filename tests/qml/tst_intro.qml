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
        name: "Intro"
        when: windowShown

        function init() {
            ThemeController.setDark()
        }

        function openIntro(width) {
            AppData.setBoolPreference("isIntroRead", false)
            const app = createTemporaryObject(appComponent, window, { width: width || 1100 })
            tryCompare(app, "pageName", "introPage", 5000)
            tryCompare(app.navigator, "busy", false)
            return app
        }

        function showLastPage(intro) {
            intro.goToPage(2)
            tryCompare(intro, "animating", false)
            compare(intro.currentIndex, 2)
        }

        function test_avatar_tap_marks_and_stores_it() {
            TestSupport.setStoreText("avatarPath", "assets/avatars/2.png")
            const intro = openIntro().page
            showLastPage(intro)
            mouseClick(findChild(intro, "avatar3"))
            compare(TestSupport.storeText("avatarPath"), "assets/avatars/3.png")
            mouseClick(findChild(intro, "avatar1"))
            compare(TestSupport.storeText("avatarPath"), "assets/avatars/1.png")
            for (let n = 1; n <= 4; ++n)
                compare(findChild(intro, "avatarMark" + n).visible, n === 1, "mark " + n)
        }

        function test_the_check_mark_is_white_on_either_card_data() {
            return [ { tag: "dark", dark: true }, { tag: "light", dark: false } ]
        }

        function test_the_check_mark_is_white_on_either_card(data) {
            data.dark ? ThemeController.setDark() : ThemeController.setLight()
            const intro = openIntro().page
            showLastPage(intro)
            mouseClick(findChild(intro, "avatar2"))
            const mark = findChild(intro, "avatarMark2")
            verify(mark.visible)
            // Points of the 24-unit mark drawing: inside the check's stroke, and on the disc.
            const image = grabImage(intro)
            const scale = mark.width / 24
            const at = (x, y) => {
                const point = mark.mapToItem(intro, x * scale, y * scale)
                return image.pixel(Math.round(point.x), Math.round(point.y))
            }
            const check = at(10.4, 15.8)
            verify(check.r > 0.95 && check.g > 0.95 && check.b > 0.95, "check " + check)
            const disc = at(12, 3)
            const accent = Colors.accent
            verify(Math.abs(disc.r - accent.r) < 0.05 && Math.abs(disc.g - accent.g) < 0.05
                   && Math.abs(disc.b - accent.b) < 0.05, "disc " + disc)
        }

        function test_done_stores_the_trimmed_name_data() {
            return [
                { tag: "surrounding blanks", typed: "  Sam Lee \t", stored: "Sam Lee" },
                { tag: "only blanks", typed: "    ", stored: "old name" },
                { tag: "empty", typed: "", stored: "old name" },
            ]
        }

        function test_done_stores_the_trimmed_name(data) {
            TestSupport.setStoreText("username", "old name")
            TestSupport.setStoreText("avatarPath", "assets/avatars/4.png")
            const app = openIntro()
            const intro = app.page
            showLastPage(intro)
            findChild(intro, "usernameField").text = data.typed
            mouseClick(findChild(intro, "introDone"))
            compare(TestSupport.storeText("username"), data.stored)
            // Done leaves the avatar alone.
            compare(TestSupport.storeText("avatarPath"), "assets/avatars/4.png")
            verify(AppData.boolPreference("isIntroRead", false))
            tryCompare(app, "pageName", "appShell", 5000)
            tryCompare(app.navigator, "busy", false)
            compare(app.navigator.depth, 1)
        }

        function test_controls_follow_the_page() {
            const intro = openIntro().page
            verify(!findChild(intro, "introBack").visible)
            verify(findChild(intro, "introNext").visible)
            verify(!findChild(intro, "introDone").visible)
            mouseClick(findChild(intro, "introNext"))
            verify(intro.animating)
            // The arrows do nothing while a page change runs.
            mouseClick(findChild(intro, "introNext"))
            tryCompare(intro, "animating", false)
            compare(intro.currentIndex, 1)
            verify(findChild(intro, "introBack").visible)
            mouseClick(findChild(intro, "introDot2"))
            tryCompare(intro, "animating", false)
            compare(intro.currentIndex, 2)
            verify(!findChild(intro, "introNext").visible)
            verify(findChild(intro, "introDone").visible)
        }

        function test_swipe_moves_between_pages() {
            const intro = openIntro().page
            const pager = findChild(intro, "introPager")
            mouseDrag(pager, pager.width * 0.8, pager.height / 2, -pager.width * 0.5, 0)
            tryCompare(intro, "animating", false)
            compare(intro.currentIndex, 1)
            mouseDrag(pager, pager.width * 0.2, pager.height / 2, pager.width * 0.5, 0)
            tryCompare(intro, "animating", false)
            compare(intro.currentIndex, 0)
        }

        function test_text_size_follows_the_width_data() {
            return [ { tag: "720", width: 720, size: 16 }, { tag: "721", width: 721, size: 18 } ]
        }

        function test_text_size_follows_the_width(data) {
            compare(openIntro(data.width).page.textSize, data.size)
        }
    }
}
