pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import QtCore
import Quilloras
import Quilloras.Core

// The reader's study: bookmarks, notes (those whose word is gone listed as detached) and the verses
// opened, newest first, each opening its verse; a filter by book, a search in the notes' texts, and
// the notes saved to or merged from a file.
Pane {
    id: study
    objectName: "studyView"

    // A verse chosen from a list.
    signal chosen(string book, string part, string section, string chapter, string slokano)

    readonly property alias tabs: tabs
    readonly property alias exportDialog: exportDialog
    readonly property alias importDialog: importDialog
    padding: 0

    // The lists are read again whenever the view is shown (the history grows as one reads).
    function refresh() { StudyProvider.refreshLists(); }
    Component.onCompleted: Qt.callLater(study.refresh)

    function _exportChosen(fileUrl) {
        const markdown = String(fileUrl).toLowerCase().endsWith(".md")
                         || exportDialog.selectedNameFilter.index === 1;
        StudyProvider.exportTo(fileUrl, markdown ? "markdown" : "json");
    }

    Connections {
        target: StudyProvider
        function onDone() {
            if (StudyProvider.message === "")
                return;
            const w = study.Window.window;
            if (w && typeof w.showToast === "function")
                w.showToast(StudyProvider.message, 5000);
        }
    }

    Component.onDestruction: {
        exportDialog.close();
        importDialog.close();
    }
    FileDialog {
        id: exportDialog
        title: "Save notes"
        fileMode: FileDialog.SaveFile
        nameFilters: ["Notes for import (*.json)", "Notes to read (*.md)"]
        acceptLabel: "Save"
        currentFolder: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        onAccepted: study._exportChosen(selectedFile)
    }
    FileDialog {
        id: importDialog
        title: "Add notes from a file"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Notes (*.json)"]
        currentFolder: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        onAccepted: StudyProvider.importFrom(selectedFile)
    }
    DialogDim { shown: exportDialog.visible || importDialog.visible }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        TabBar {
            id: tabs
            objectName: "studyTabs"
            Layout.fillWidth: true
            TabButton { objectName: "bookmarksTab"; text: "Bookmarks (" + StudyProvider.bookmarks.count + ")" }
            TabButton { objectName: "notesTab"; text: "Notes (" + StudyProvider.notes.count + ")" }
            TabButton { objectName: "historyTab"; text: "History (" + StudyProvider.history.count + ")" }
        }

        Flow {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 8
            PlainComboBox {
                id: bookBox
                objectName: "studyBookFilter"
                width: Math.min(240, parent.width)
                model: ["Every book"].concat(StudyProvider.books)
                displayText: currentIndex <= 0 ? "Every book" : Transliterator.display(currentText, UIStateProvider.script)
                onActivated: index => StudyProvider.bookFilter = index <= 0 ? "" : StudyProvider.books[index - 1]
            }
            TextField {
                id: searchField
                objectName: "studySearch"
                width: Math.min(260, parent.width)
                placeholderText: "Search the notes"
                onTextEdited: searchTimer.restart()
                Timer {
                    id: searchTimer
                    interval: 200
                    onTriggered: {
                        StudyProvider.searchText = searchField.text.trim();
                        if (StudyProvider.searchText !== "")
                            tabs.currentIndex = 1; // the notes are what is searched
                    }
                }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            StudyList {
                objectName: "bookmarkList"
                model: StudyProvider.bookmarks
                emptyText: "No bookmarks yet: Ctrl+B or the bookmark button marks the open verse."
                onChosen: (book, part, section, chapter, slokano) => study.chosen(book, part, section, chapter, slokano)
            }
            StudyList {
                objectName: "noteList"
                model: StudyProvider.notes
                emptyText: StudyProvider.searchText !== "" ? "No note holds this text." : "No notes yet: Ctrl+N writes one on the open verse."
                onChosen: (book, part, section, chapter, slokano) => study.chosen(book, part, section, chapter, slokano)
            }
            StudyList {
                objectName: "historyList"
                model: StudyProvider.history
                emptyText: "No verse opened yet."
                onChosen: (book, part, section, chapter, slokano) => study.chosen(book, part, section, chapter, slokano)
            }
        }

        Flow {
            Layout.fillWidth: true
            Layout.margins: 4
            spacing: 4
            Button {
                FocusRing {}
                objectName: "exportNotes"
                text: "Save notes…"
                flat: true
                onClicked: {
                    exportDialog.selectedFile = exportDialog.currentFolder + "/notes.json";
                    exportDialog.open();
                }
            }
            Button {
                FocusRing {}
                objectName: "importNotes"
                text: "Add notes from a file…"
                flat: true
                onClicked: importDialog.open()
            }
        }
    }
}
