import QtQuick
import Dravnel

// The QR code of `text`, dark on light with its quiet zone, in both themes, as large as whole
// pixels per module allow in this item. It sits on whole pixels so its modules stay sharp.
Item {
    id: root
    property alias text: code.text
    readonly property alias moduleCount: code.moduleCount
    readonly property alias modulePixels: code.modulePixels
    readonly property alias squareSide: code.squareSide

    QrCodeItem {
        id: code
        objectName: "qrCode"
        width: Math.floor(Math.min(root.width, root.height))
        height: width
        x: Math.round((root.width - width) / 2)
        y: Math.round((root.height - height) / 2)
    }
}
