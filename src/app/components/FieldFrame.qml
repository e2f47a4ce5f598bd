import QtQuick
import Dravnel

// The outline of a text field in a dialog, so that it reads as a place to type: thin, and in the
// accent colour while the field has the focus.
Rectangle {
    // The field it frames, and whether the dialog behind it is dark.
    property Item field
    property bool dark: Colors.dark

    implicitHeight: 40
    radius: 8
    color: "transparent"
    border.width: field && field.activeFocus ? 2 : 1
    border.color: field && field.activeFocus ? Colors.accent : dark ? "#80FFFFFF" : "#61000000"
}
