pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// Notes on the open verse: a note on the verse or on one of its words (plain text, any number of
// paragraphs; a note on a word can be shown wherever the word's lemma appears), and the verse's
// notes to change or delete.
Dialog {
    id: editor
    objectName: "noteEditor"

    // The note being changed (0: a new note) and, for a new one, where it goes (-1: the verse).
    property var noteId: 0
    property int wordPosition: -1
    readonly property bool onWord: targetBox.currentIndex > 0
    readonly property var verseLines: (ShlokaProvider.hasShlokas, ShlokaProvider.spartsOf(CurrentLocation.currentSlokaNo))

    // Starts a new note, on the word at `position` (-1: the verse).
    function startNew(position) {
        noteId = 0;
        wordPosition = position;
        targetBox.currentIndex = position >= 0 && position < StudyProvider.wordCount ? position + 1 : 0;
        noteText.text = "";
        everywhere.checked = false;
        noteText.forceActiveFocus();
    }
    function startEditing(note) {
        noteId = note.itemId;
        wordPosition = note.wordPosition;
        targetBox.currentIndex = note.wordPosition >= 0 ? note.wordPosition + 1 : 0;
        noteText.text = note.text;
        everywhere.checked = note.everyOccurrence;
        noteText.forceActiveFocus();
    }
    function save() {
        const position = targetBox.currentIndex - 1;
        StudyProvider.saveNote(noteId, position, position >= 0 ? StudyProvider.wordAt(position) : "",
                               position >= 0 ? StudyProvider.lemmaAt(position) : "", noteText.text,
                               onWord && everywhere.checked, verseLines);
        startNew(-1);
    }
    function _wordName(position) {
        const word = StudyProvider.wordAt(position);
        return (position + 1) + ". " + Transliterator.display(word !== "" ? word : StudyProvider.lemmaAt(position),
                                                              UIStateProvider.script);
    }

    // A raised panel in either theme (the page itself has the surface colour).
    Material.background: Theme.card
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(560, parent ? parent.width - 32 : 560)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    title: noteId ? "Change the note" : "New note"

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Label { text: "On" }
            PlainComboBox {
                id: targetBox
                objectName: "noteTarget"
                Layout.fillWidth: true
                enabled: !editor.noteId // a note stays where it was written
                model: ["The whole verse"].concat(StudyProvider.words.map((word, i) => editor._wordName(i)))
            }
        }
        CheckBox {
            id: everywhere
            objectName: "noteEverywhere"
            enabled: editor.onWord && StudyProvider.lemmaAt(targetBox.currentIndex - 1) !== ""
            text: "Show wherever this lemma appears"
                  + (editor.onWord ? " (" + Transliterator.display(StudyProvider.lemmaAt(targetBox.currentIndex - 1),
                                                                   UIStateProvider.script) + ")" : "")
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            Layout.minimumHeight: 80
            TextArea {
                id: noteText
                objectName: "noteText"
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                placeholderText: "Your note (blank lines part paragraphs)"
            }
        }

        Label {
            visible: StudyProvider.verseNotes.length > 0
            text: "Notes on this verse"
            font.bold: true
        }
        ListView {
            id: existing
            objectName: "verseNotes"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(contentHeight, 180)
            visible: count > 0
            clip: true
            model: StudyProvider.verseNotes
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                id: noteRow
                required property var modelData
                objectName: "verseNote_" + modelData.itemId
                width: ListView.view.width
                Label {
                    Layout.fillWidth: true
                    text: (noteRow.modelData.wordPosition >= 0
                           ? Transliterator.display(noteRow.modelData.wordText, UIStateProvider.script) : "Verse")
                          + (noteRow.modelData.detached ? " (detached)" : "") + ": " + noteRow.modelData.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                }
                ToolButton {
                    objectName: "editNote"
                    text: "Edit"
                    onClicked: editor.startEditing(noteRow.modelData)
                }
                ToolButton {
                    objectName: "deleteNote"
                    text: "Delete"
                    onClicked: {
                        if (editor.noteId === noteRow.modelData.itemId)
                            editor.startNew(-1);
                        StudyProvider.removeNote(noteRow.modelData.itemId);
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            FocusRing {}
            objectName: "saveNote"
            text: "Save"
            flat: true
            enabled: noteText.text.trim() !== ""
            onClicked: editor.save()
        }
        Button {
            FocusRing {}
            objectName: "closeNotes"
            text: "Close"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
