pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls

// Writes a short text downwards, one character per line (spaces give empty lines), in size 24,
// or smaller when `availableHeight` cannot hold every line at that size.
Column {
    id: vertical

    property string text: ""
    // The height the lines may take; negative (the default) for no limit.
    property real availableHeight: -1
    readonly property var _characters: Array.from(text)
    readonly property int fontSize: {
        const lines = _characters.length;
        if (lines === 0 || availableHeight < 0)
            return 24;
        // A line's height is a fixed ratio of the font size: measured on a line of size 24.
        const ratio = probe.implicitHeight / probe.font.pixelSize;
        return Math.max(6, Math.min(24, Math.floor((availableHeight / lines - 1) / ratio))); // 1 for rounding
    }


    Repeater {
        model: vertical._characters
        Label {
            required property string modelData
            anchors.horizontalCenter: vertical.horizontalCenter
            width: vertical.width
            horizontalAlignment: Text.AlignHCenter
            // An empty line of the same height for a space.
            text: modelData === " " ? "\u00a0" : modelData
            textFormat: Text.PlainText
            font.pixelSize: vertical.fontSize
        }
    }

    Item {
        visible: false
        Label {
            id: probe
            text: "M"
            font.pixelSize: 24
        }
    }
}
