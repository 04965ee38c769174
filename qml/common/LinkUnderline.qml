import QtQuick

// The underline of a link, drawn below the whole line of its text rather than through the marks
// under the letters (the font's own underline crosses the dots of "ṛ" and "ṣ" in IAST and the
// vowel signs below Devanagari letters). Put it inside the link's Text and name that Text as its label; it follows each line.
Item {
    id: underline

    required property Text label

    anchors.fill: parent
    Repeater {
        model: underline.label.lineCount
        Rectangle {
            required property int index
            readonly property real lineHeight: underline.label.contentHeight / Math.max(1, underline.label.lineCount)
            readonly property real textTop: (underline.label.height - underline.label.contentHeight)
                                        * (underline.label.verticalAlignment === Text.AlignVCenter ? 0.5
                                           : underline.label.verticalAlignment === Text.AlignBottom ? 1 : 0)
            x: underline.label.horizontalAlignment === Text.AlignHCenter
               ? (underline.label.width - width) / 2
               : underline.label.horizontalAlignment === Text.AlignRight ? underline.label.width - width : 0
            y: textTop + (index + 1) * lineHeight - height
            width: Math.min(underline.label.contentWidth, underline.label.width)
            height: Math.max(1, Math.round(underline.label.font.pixelSize / 16))
            color: underline.label.color
        }
    }
}
