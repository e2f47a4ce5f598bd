import QtQuick
import QtQuick.Controls
import Dravnel

// The page stack of the window. It carries out Navigator's requests, so that QML and C++ code
// alike change pages through Navigator, and reports its depth back. It starts at the route "/".
// A page with a function willPop() is asked instead of being popped (it pops itself through
// StackView.view when it agrees). The platform's back action (the Back key, Alt+Left, the mouse's
// back button) asks the same way.
StackView {
    id: stack
    objectName: "navigator"

    Component.onCompleted: Navigator.pushNamed("/")
    onDepthChanged: Navigator.depth = depth

    function load(page, properties) {
        const component = Qt.createComponent(page)
        if (component.status !== Component.Ready) {
            console.warn("Cannot show", page, component.errorString())
            return null
        }
        return component
    }

    Connections {
        target: Navigator
        function onPushRequested(page, properties) {
            const component = stack.load(page)
            if (component)
                stack.push(component, properties)
        }
        function onReplaceRequested(page, properties) {
            const component = stack.load(page)
            if (component)
                stack.replace(component, properties)
        }
        function onClearRequested(page, properties) {
            const component = stack.load(page)
            if (component)
                stack.replace(null, component, properties)
        }
        function onPopRequested() {
            if (stack.depth <= 1)
                return
            const page = stack.currentItem
            if (page && typeof page.willPop === "function")
                page.willPop()
            else
                stack.pop()
        }
    }

    Shortcut {
        sequences: [StandardKey.Back]
        enabled: stack.depth > 1 && Navigator.openPopupCount === 0
        onActivated: Navigator.pop()
    }
    TapHandler {
        acceptedButtons: Qt.BackButton
        enabled: stack.depth > 1 && Navigator.openPopupCount === 0
        onTapped: Navigator.pop()
    }
}
