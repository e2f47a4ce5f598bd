import QtQuick
import Dravnel

// Placeholder until the page is built.
PlaceholderPage {
    objectName: "appsList"
    pageTitle: "Apps"
}
