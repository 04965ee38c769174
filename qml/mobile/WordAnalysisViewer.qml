pragma ComponentBehavior: Bound

import QtQuick
import Quilloras
import QtQuick.Controls
import QtQuick.Layouts
import Quilloras.Core

// One word of the verse at a time: a strip of coloured word chips and, below it, the chosen
// word's analysis as labelled lines, with the word itself linking to its dictionary screen.
Item {
    id: viewer
    objectName: "wordAnalysisViewer"

    // The word selected in the graph is the word shown here (the first one while none is).
    property int selectedWordIndex: Math.max(0, GraphProvider.selectedWord)
    // Another word starts its analysis at the top, with its "Word:" line.
    onSelectedWordIndexChanged: {
        strip.positionViewAtIndex(selectedWordIndex, ListView.Contain);
        details.contentY = 0;
    }
    // A finger or the pointer is on the word chips (the pages around do not take the swipe).
    readonly property bool stripHeld: stripPoint.active || strip.dragging
    // A new viewer starts at the first word, and the graph shows that word selected too.
    Component.onCompleted: Qt.callLater(() => {
        if (GraphProvider.selectedWord < 0)
            GraphProvider.selectedWord = 0;
    })

    readonly property var _analysis: AnalysisProvider.analysis || []
    readonly property int _shownIndex: Math.max(0, Math.min(selectedWordIndex, _analysis.length - 1))
    readonly property var _shown: _analysis.length > 0 ? _analysis[_shownIndex] : null

    readonly property var _lines: [
        ["Anvaya No: ", "anvaya_no"],
        ["Poem: ", "poem"],
        ["Sandhied Word: ", "sandhied_word"],
        ["Morph Analysis: ", "morph_analysis"],
        ["Morph In Context: ", "morph_in_context"],
        ["Kaaraka Sambandha: ", "kaaraka_sambandha"],
        ["Possible Relations: ", "possible_relations"],
        ["samAsa: ", "samAsa"],
        ["prayoga: ", "prayoga"],
        ["sarvanAma: ", "sarvanAma"],
        ["Name Classification: ", "name_classification"],
        ["Hindi Meaning: ", "hindi_meaning"],
        ["English Meaning: ", "english_meaning"]
    ]

    // The shown word's value for `key` in the core's text form (a text as it is, a number with
    // all its digits, anything else as JSON), or "-" for a missing key or null.
    function _textForm(key) {
        const text = _analysis.length > 0 ? AnalysisProvider.textFormOf(_shownIndex, key) : undefined;
        return text === undefined ? "-" : text;
    }

    // The chip colour of a "bgcolor": every "#" removed, "0xff" put in front, read as a
    // hexadecimal number whose lowest 32 bits are alpha, red, green and blue. null when the
    // text cannot be read that way.
    function _hexToColor(text) {
        if (typeof text !== "string")
            return null;
        const digits = text.replace(/#/g, "");
        // "ff" and at most 13 digits still make a number that fits in 64 bits.
        if (!/^[0-9a-fA-F]{0,13}$/.test(digits))
            return null;
        const low = ("ff" + digits).slice(-8);
        const value = parseInt(low, 16);
        const a = Math.floor(value / 0x1000000) & 0xff;
        const r = (value >> 16) & 0xff;
        const g = (value >> 8) & 0xff;
        const b = value & 0xff;
        return Qt.rgba(r / 255, g / 255, b / 255, a / 255);
    }

    // The value as the viewer shows it: in the chosen script, but for the Hindi and English meanings.
    function _shownText(key) {
        const text = _textForm(key);
        return key === "hindi_meaning" || key === "english_meaning" ? text
                                                                     : Transliterator.display(text, UIStateProvider.script);
    }

    function _wordOf(object) {
        return object && typeof object.word === "string" ? object.word : null;
    }

    // A verse without any analysed word.
    Label {
        objectName: "viewerEmpty"
        anchors.centerIn: parent
        visible: viewer._analysis.length === 0
        text: "No analysis found"
        font.pixelSize: 16
    }

    ColumnLayout {
        anchors.fill: parent
        visible: viewer._analysis.length > 0
        spacing: 8

        ListView {
            id: strip
            objectName: "wordStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: 80
            orientation: ListView.Horizontal
            // Tab reaches the chips; Left/Right then move between the words, the chosen chip
            // framed in the focus colour.
            activeFocusOnTab: true
            spacing: 8
            leftMargin: 8
            rightMargin: 8
            clip: true
            model: viewer._analysis
            PointHandler {
                id: stripPoint
            }
            SidewaysWheel {
                flickable: strip
            }
            delegate: Item {
                id: chipCell
                required property var modelData
                required property int index
                readonly property var chipColor: viewer._hexToColor(
                                                     modelData.bgcolor === undefined || modelData.bgcolor === null
                                                     ? "#FFFFFF" : modelData.bgcolor)
                readonly property bool shown: index === viewer.selectedWordIndex
                width: Math.max(56, chipText.implicitWidth + 32)
                height: strip.height

                Rectangle {
                    id: chip
                    objectName: "wordChip"
                    property string wordText: chipText.text
                    property color fillColor: color
                    property bool outlined: chipCell.shown
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 56
                    radius: 12
                    color: chipCell.chipColor === null ? Theme.card
                         : Theme.dark ? WordShade.shade(chipCell.chipColor, 1) : chipCell.chipColor
                    border.width: 2
                    border.color: chipCell.shown ? (strip.activeFocus ? Theme.focusRing : Theme.accent)
                                : chipCell.chipColor === null ? Theme.outlineMuted : "transparent"

                    Label {
                        id: chipText
                        objectName: "chipText"
                        anchors.centerIn: parent
                        text: Transliterator.display((viewer._wordOf(chipCell.modelData) ?? "N/A"), UIStateProvider.script)
                        textFormat: Text.PlainText
                        color: Theme.textStrong
                        font.pixelSize: 18
                    }
                    TapHandler {
                        onTapped: GraphProvider.selectedWord = chipCell.index
                    }
                    StudyMark {
                        objectName: "chipMark" + chipCell.index
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 5
                        marked: StudyProvider.marksRevision >= 0 && StudyProvider.isWordMarked(chipCell.index)
                    }
                }
            }
        }

        MobileCard {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 8
            radius: 12

            Flickable {
                id: details
                objectName: "wordDetails"
                anchors.fill: parent
                anchors.margins: 16
                clip: true
                contentWidth: width
                contentHeight: detailColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: detailColumn
                    width: details.width
                    spacing: 0

                    Flow {
                        width: parent.width
                        spacing: 4
                        Label {
                            height: 44
                            verticalAlignment: Text.AlignVCenter
                            text: "Word: "
                            font.bold: true
                            font.pixelSize: 20
                            color: Theme.textStrong
                        }
                        // A word to look up is a link; without a word there is nothing to look up.
                        AbstractButton {
                            FocusRing {}
                            id: wordLink
                            objectName: "wordLink"
                            readonly property string word: viewer._wordOf(viewer._shown) ?? ""
                            visible: viewer._wordOf(viewer._shown) !== null
                            // A long word wraps within the card (on a line of its own).
                            width: Math.min(implicitWidth, detailColumn.width)
                            height: Math.max(44, implicitHeight)
                            padding: 4
                            contentItem: Label {
                                id: wordLinkText
                                objectName: "wordLinkText"
                                text: Transliterator.display(wordLink.word, UIStateProvider.script)
                                textFormat: Text.PlainText
                                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                font.bold: true
                                font.pixelSize: 24
                                color: wordLink.down ? Theme.linkMobilePressed : Theme.linkMobile
                                verticalAlignment: Text.AlignVCenter
                                // Below the marks under the letters (IAST's dots, vowel signs).
                                LinkUnderline { label: wordLinkText }
                            }
                            onClicked: Router.push("/dictionary/" + encodeURIComponent(word))
                        }
                        Label {
                            objectName: "wordMissing"
                            visible: !wordLink.visible
                            height: 44
                            verticalAlignment: Text.AlignVCenter
                            text: "N/A"
                            font.bold: true
                            font.pixelSize: 24
                            color: Theme.textStrong
                        }
                    }
                    Item {
                        width: 1
                        height: 8
                    }
                    Repeater {
                        model: viewer._lines
                        delegate: Label {
                            required property var modelData
                            objectName: "attributeLine"
                            width: detailColumn.width
                            topPadding: 3
                            bottomPadding: 3
                            text: modelData[0] + viewer._shownText(modelData[1])
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 16
                            color: Theme.textPhone
                        }
                    }
                }
            }
        }
    }
}
