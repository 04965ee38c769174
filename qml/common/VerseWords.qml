pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Quilloras
import Quilloras.Core

// The words of a verse that has no analysis, in place of the analysis: each word opens its
// dictionary entries. A wrapping row of buttons on the desktop, rounded chips on the phone.
Item {
    id: verseWords
    objectName: "verseWords"

    property bool chips: false
    // The verse's lines above its words (the desktop, where nothing else shows them here).
    property bool showLines: false
    signal wordChosen(string word)

    // Nothing is read or made while hidden (the desktop keeps this over every analysed verse).
    readonly property var lines: {
        if (!visible)
            return [];
        ShlokaProvider.hasShlokas; // follow the verse holder (its notice, without copying the list)
        return ShlokaProvider.spartsOf(CurrentLocation.currentSlokaNo);
    }
    // The words of the chosen verse's lines, without dandas, verse numbers and punctuation.
    readonly property var words: {
        const found = [];
        for (const line of lines) {
            for (const piece of line.split(/[\s।॥|/,.;:!?"'()\[\]]+/)) {
                const word = piece.replace(/^[-‐–—]+|[-‐–—]+$/g, "");
                if (word !== "" && !/^[0-9०-९]+$/.test(word))
                    found.push(word);
            }
        }
        return found;
    }

    Column {
        id: verseLines
        objectName: "verseWordsLines"
        anchors.top: parent.top
        anchors.topMargin: verseWords.showLines ? 12 : 0
        anchors.horizontalCenter: parent.horizontalCenter
        visible: verseWords.showLines
        height: verseWords.showLines ? implicitHeight : 0
        Repeater {
            model: verseWords.showLines ? verseWords.lines : []
            delegate: Label {
                required property string modelData
                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                text: Transliterator.display(modelData, UIStateProvider.script)
                textFormat: Text.PlainText
                font.pixelSize: 18
            }
        }
    }
    Label {
        id: heading
        objectName: "verseWordsHeading"
        anchors.top: verseLines.bottom
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, parent.width - 24)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: verseWords.words.length > 0 ? "This verse has no analysis: choose a word to look it up."
                                          : "This verse has no analysis."
    }

    Flickable {
        anchors.top: heading.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        contentHeight: flow.implicitHeight
        clip: true
        Flow {
            id: flow
            width: parent.width
            spacing: 8
            Repeater {
                model: verseWords.words
                delegate: Button {
                    id: wordButton
                    required property string modelData
                    required property int index
                    objectName: "verseWord" + index
                    flat: !verseWords.chips
                    font.pixelSize: verseWords.chips ? 18 : 16
                    font.underline: !verseWords.chips
                    text: Transliterator.display(modelData, UIStateProvider.script)
                    background: Rectangle {
                        visible: verseWords.chips
                        radius: 16
                        color: wordButton.down ? Theme.surfaceVariant : Theme.card
                        border.width: 1
                        border.color: Theme.accent
                    }
                    onClicked: verseWords.wordChosen(modelData)
                }
            }
        }
    }
}
