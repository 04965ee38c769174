pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// One list of the study view: bookmarks (with their labels), notes or verses opened. A tap opens
// the verse; a bookmark's label is changed in place; a bookmark or note can be removed.
ListView {
    id: list

    property string emptyText: ""
    signal chosen(string book, string part, string section, string chapter, string slokano)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    reuseItems: true

    Label {
        objectName: "emptyText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        visible: list.count === 0 && !StudyProvider.listsLoading
        text: list.emptyText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.textMuted
    }

    delegate: ItemDelegate {
        id: row
        required property int index
        required property var itemId
        required property string book
        required property string part
        required property string section
        required property string chapter
        required property string slokano
        required property int wordPosition
        required property string wordText
        required property string noteText
        required property string label
        required property bool detached
        required property string when
        required property string reference
        readonly property bool isBookmark: list.model === StudyProvider.bookmarks
        readonly property bool isNote: list.model === StudyProvider.notes

        objectName: "studyItem_" + index
        width: ListView.view.width
        focusPolicy: Qt.StrongFocus
        onClicked: list.chosen(book, part, section, chapter, slokano)
        contentItem: RowLayout {
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "itemReference"
                    Layout.fillWidth: true
                    text: Transliterator.display(row.reference, UIStateProvider.script)
                          + (row.wordPosition >= 0 ? " · " + Transliterator.display(row.wordText, UIStateProvider.script) : "")
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "itemText"
                    Layout.fillWidth: true
                    visible: row.isNote
                    text: row.noteText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 3
                }
                TextField {
                    objectName: "bookmarkLabel"
                    Layout.fillWidth: true
                    visible: row.isBookmark
                    text: row.label
                    placeholderText: "Label"
                    onEditingFinished: {
                        if (text !== row.label)
                            StudyProvider.setBookmarkLabel(row.itemId, text);
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: (row.detached ? "Detached: its word is no longer in the verse · " : "") + row.when
                    textFormat: Text.PlainText
                    color: row.detached ? Theme.error : Theme.textMuted
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            ToolButton {
                FocusRing {}
                objectName: "removeItem"
                visible: row.isBookmark || row.isNote
                Accessible.name: "Remove"
                contentItem: IconGlyph { kind: "close" }
                onClicked: row.isBookmark ? StudyProvider.removeBookmark(row.itemId) : StudyProvider.removeNote(row.itemId)
            }
        }
    }
}
