pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls

// Writes a short text downwards, one character per line (spaces give empty lines), in size 24,
// or smaller when `availableHeight` cannot hold every line at that size. One text item holds all
// the lines, so a panel's side text costs one item, not one per letter.
Item {
    id: vertical

    property string text: ""
    // The height the lines may take; negative (the default) for no limit.
    property real availableHeight: -1
    // The lines as drawn: one character each, a space as a no-break space (an empty line).
    readonly property var lines: Array.from(text).map(c => c === " " ? "\u00a0" : c)
    readonly property int fontSize: {
        const count = lines.length;
        if (count === 0 || availableHeight < 0)
            return 24;
        // A line's height is a fixed ratio of the font size: measured on a line of size 24.
        const ratio = probe.implicitHeight / probe.font.pixelSize;
        return Math.max(6, Math.min(24, Math.floor((availableHeight / count - 1) / ratio))); // 1 for rounding
    }

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Label {
        id: column
        objectName: "verticalLines"
        width: vertical.width
        horizontalAlignment: Text.AlignHCenter
        text: vertical.lines.join("\n")
        textFormat: Text.PlainText
        font.pixelSize: vertical.fontSize
    }

    Label {
        id: probe
        visible: false
        text: "M"
        font.pixelSize: 24
    }
}
