import QtQuick
import Dravnel

// Placeholder until the page is built.
PlaceholderPage {
    objectName: "aboutPage"
    pageTitle: "About"
}
