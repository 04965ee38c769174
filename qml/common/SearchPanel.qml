pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// Search across the library: a field, the "forms of this stem" switch and the verses found as one
// types (after a short pause), each under its place with its line, the word marked, and the words
// found in it, all in the chosen script.
// Choosing one emits chosen() with the verse's place; the layout opens it as its tree would.
ColumnLayout {
    id: panel

    signal chosen(string book, string part, string section, string chapter, string slokano)

    readonly property alias field: field
    readonly property alias stemSwitch: stemSwitch
    property int debounceMs: 250

    function focusField() { field.forceActiveFocus(); }
    function searchNow() {
        debounce.stop();
        LibrarySearch.search(field.text, stemSwitch.checked);
    }

    spacing: 4

    // The search is one for both layouts: a new panel shows the query whose results it lists.
    Component.onCompleted: {
        field.text = LibrarySearch.query;
        stemSwitch.checked = LibrarySearch.byStem;
    }

    FirstFrame {
        // The index is looked for once the panel has been drawn, so that the field can tell at
        // once whether the library has one.
        onDrawn: LibrarySearch.prepare()
    }
    Timer {
        id: debounce
        interval: panel.debounceMs
        onTriggered: panel.searchNow()
    }

    TextField {
        id: field
        objectName: "searchField"
        Layout.fillWidth: true
        enabled: !LibrarySearch.unavailable
        placeholderText: LibrarySearch.unavailable ? "Search is not available for this library."
                                                   : "Search words, stems or meanings"
        inputMethodHints: Qt.ImhNoPredictiveText
        onTextEdited: debounce.restart()
        onAccepted: panel.searchNow()
    }
    Switch {
        FocusRing {}
        id: stemSwitch
        objectName: "stemSwitch"
        text: "Forms of this stem"
        enabled: !LibrarySearch.unavailable
        onToggled: panel.searchNow()
    }
    BusyIndicator {
        objectName: "searchBusy"
        visible: LibrarySearch.isLoading
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    Label {
        objectName: "searchMessage"
        visible: text !== "" && !LibrarySearch.isLoading
        Layout.fillWidth: true
        Layout.margins: 8
        text: LibrarySearch.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.textVariant
    }
    Label {
        objectName: "searchMore"
        visible: LibrarySearch.hasMore && !LibrarySearch.isLoading
        Layout.fillWidth: true
        Layout.margins: 4
        text: "More verses match than are shown here. Type more of the word to narrow the search."
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.italic: true
        color: Theme.textVariant
    }
    ListView {
        id: list
        objectName: "searchResults"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: LibrarySearch.results
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemDelegate {
            FocusRing {}

            focusPolicy: Qt.StrongFocus // Tab reaches the row
            id: hit
            objectName: "searchHit"
            required property int index
            required property string book
            required property string part
            required property string section
            required property string chapter
            required property string slokano
            required property string place
            required property string lineBefore
            required property string lineMatch
            required property string lineAfter
            required property string word
            required property string stem
            required property string meaning
            required property var words
            required property bool userBook

            width: ListView.view.width
            onClicked: panel.chosen(hit.book, hit.part, hit.section, hit.chapter, hit.slokano)

            contentItem: ColumnLayout {
                spacing: 2
                Label {
                    objectName: "hitPlace"
                    Layout.fillWidth: true
                    // A verse of the reader's own library says so.
                    text: Transliterator.display(hit.place, UIStateProvider.script)
                          + (hit.userBook ? "  · your library" : "")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: Theme.textSubtle
                }
                // The line, the matched word marked.
                Flow {
                    Layout.fillWidth: true
                    Label {
                        objectName: "hitBefore"
                        width: Math.min(implicitWidth, parent.width)
                        text: Transliterator.display(hit.lineBefore, UIStateProvider.script)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "hitMatch"
                        visible: text !== ""
                        width: Math.min(implicitWidth, parent.width)
                        text: Transliterator.display(hit.lineMatch, UIStateProvider.script)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.bold: true
                        color: Theme.textOnHighlight
                        background: Rectangle { color: Theme.highlight; radius: 3 }
                    }
                    Label {
                        objectName: "hitAfter"
                        width: Math.min(implicitWidth, parent.width)
                        text: Transliterator.display(hit.lineAfter, UIStateProvider.script)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                    }
                }
                Label {
                    objectName: "hitWord"
                    Layout.fillWidth: true
                    // Every word found in the verse (its stem when the analysis names no word),
                    // each with its meaning.
                    text: (hit.words || []).map(w => [Transliterator.display(w.word, UIStateProvider.script), w.meaning]
                                                     .filter(t => t !== "").join(" — ")).join(" · ")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: Theme.textVariant
                }
            }
        }
    }
}
