import QtQuick
import Dravnel

// Placeholder until the Share page is built.
PlaceholderPage {
    objectName: "sharePage"
    pageTitle: "Share"
    property bool isRawText: false
}
