import QtQuick

// The underline of a link, drawn below the whole line of its text rather than through the marks
// under the letters (the font's own underline crosses the dots of "ṛ" and "ṣ" in IAST and the
// vowel signs below Devanagari letters). Put it inside the link's Text; it follows each line.
Item {
    id: underline

    required property Text text

    anchors.fill: parent
    Repeater {
        model: underline.text.lineCount
        Rectangle {
            required property int index
            readonly property real lineHeight: underline.text.contentHeight / Math.max(1, underline.text.lineCount)
            readonly property real top: (underline.text.height - underline.text.contentHeight)
                                        * (underline.text.verticalAlignment === Text.AlignVCenter ? 0.5
                                           : underline.text.verticalAlignment === Text.AlignBottom ? 1 : 0)
            x: underline.text.horizontalAlignment === Text.AlignHCenter
               ? (underline.text.width - width) / 2
               : underline.text.horizontalAlignment === Text.AlignRight ? underline.text.width - width : 0
            y: top + (index + 1) * lineHeight - height
            width: Math.min(underline.text.contentWidth, underline.text.width)
            height: Math.max(1, Math.round(underline.text.font.pixelSize / 16))
            color: underline.text.color
        }
    }
}
