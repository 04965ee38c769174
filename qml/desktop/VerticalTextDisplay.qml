import QtQuick
import QtQuick.Controls

// Writes a short text downwards, one character per line (spaces give empty lines).
Column {
    id: vertical

    property string text: ""

    Repeater {
        model: Array.from(vertical.text)
        Label {
            required property string modelData
            anchors.horizontalCenter: vertical.horizontalCenter
            width: vertical.width
            horizontalAlignment: Text.AlignHCenter
            // An empty line of the same height for a space.
            text: modelData === " " ? "\u00a0" : modelData
            font.pixelSize: 24
        }
    }
}
