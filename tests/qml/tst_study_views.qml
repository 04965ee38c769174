import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// Bookmarks, notes and the study lists, through the singletons the views use, on a database of this
// file's own.
Item {
    id: root
    width: 1100
    height: 800

    KeyboardShortcuts {
        id: keys
        isDesktop: true
    }
    RightNavigationMenu {
        id: verseMenu
        width: 260
        height: 400
    }
    SATable {
        id: table
        x: 270
        width: 830
        height: 400
    }
    StudyView {
        id: study
        y: 410
        width: 700
        height: 390
        property var opened: []
        onChosen: (book, part, section, chapter, slokano) => opened = [book, part, section, chapter, slokano]
    }

    TestCase {
        id: test
        name: "StudyViews"
        when: windowShown

        function initTestCase() {
            TestServer.useSite("studysite");
            UIStateProvider.isRightCollapsed = false;
            CurrentLocation.currentBook = "Study";
            CurrentLocation.currentPart = "null";
            CurrentLocation.currentSection = "null";
            CurrentLocation.currentChapter = "1";
            ShlokaProvider.loadShlokas("Study", "null", "null", "1");
            tryCompare(ShlokaProvider, "isLoading", false, 5000);
            compare(ShlokaProvider.shlokas.length, 3);
        }
        function openVerse(slokano) {
            CurrentLocation.currentSlokaNo = slokano;
            UIStateProvider.selectSloka(slokano);
            AnalysisProvider.loadAnalysis("Study", "null", "null", "1", slokano);
            tryCompare(AnalysisProvider, "isLoading", false, 5000);
            verify(AnalysisProvider.hasAnalysis);
            tryCompare(StudyProvider, "wordCount", AnalysisProvider.analysis.length, 3000);
        }
        function child(parentItem, name) {
            const found = findChild(parentItem, name);
            verify(found !== null, "no item " + name);
            return found;
        }
        function verseMark(slokano) {
            let mark = null;
            tryVerify(() => (mark = findChild(verseMenu, "verseMark_" + slokano)) !== null, 3000);
            return mark;
        }
        function wordMark(position) {
            let mark = null;
            tryVerify(() => (mark = findChild(table, "wordMark" + position)) !== null, 3000);
            return mark;
        }
        function init() { root.forceActiveFocus(); }
        function cleanup() {
            if (keys.noteEditor)
                keys.noteEditor.close();
        }
        // The open verse's note with this text, once it is there.
        function noteWith(text) {
            let found;
            tryVerify(() => (found = StudyProvider.verseNotes.find(n => n.text === text)) !== undefined, 3000,
                      "no note " + text);
            return found;
        }
        function noNoteWith(text) {
            tryVerify(() => StudyProvider.verseNotes.find(n => n.text === text) === undefined, 3000);
        }
        SignalSpy {
            id: done
            target: StudyProvider
            signalName: "done"
        }
        // A bookmark on verse 2 and nowhere else.
        function bookmarkVerseTwo() {
            openVerse("2");
            if (!StudyProvider.verseBookmarked)
                StudyProvider.toggleBookmark("");
            tryCompare(StudyProvider, "verseBookmarked", true, 3000);
        }

        function test_bookmarkByShortcutAndByButton() {
            openVerse("2");
            tryCompare(StudyProvider, "verseBookmarked", false);
            keyClick(Qt.Key_B, Qt.ControlModifier);
            tryCompare(StudyProvider, "verseBookmarked", true, 3000);
            tryCompare(verseMark("2"), "visible", true, 3000);
            verify(!verseMark("1").visible);
            verify(!verseMark("3").visible);

            // The header's button takes it off again; the mark goes with it.
            const button = child(table, "bookmarkButton");
            tryCompare(button, "visible", true);
            mouseClick(button);
            tryCompare(StudyProvider, "verseBookmarked", false, 3000);
            tryCompare(verseMark("2"), "visible", false, 3000);

            // Another verse opened does not inherit the bookmark of the one before.
            mouseClick(button);
            tryCompare(StudyProvider, "verseBookmarked", true, 3000);
            openVerse("3");
            tryCompare(StudyProvider, "verseBookmarked", false, 3000);
            verify(verseMark("2").visible);
        }

        function test_noteOnAWordMarksThatWordOnly() {
            openVerse("1");
            GraphProvider.selectedWord = 1;
            keyClick(Qt.Key_N, Qt.ControlModifier);
            const editor = keys.noteEditor;
            verify(editor !== null);
            tryCompare(editor, "opened", true);
            compare(child(editor.contentItem, "noteTarget").currentIndex, 2); // the selected word
            const text = "<b>first</b> paragraph\n\nsecond paragraph";
            child(editor.contentItem, "noteText").text = text;
            mouseClick(child(editor.footer, "saveNote"));
            const note = noteWith(text);
            compare(note.wordPosition, 1);
            compare(note.wordText, "वनम्");
            compare(note.everyOccurrence, false);
            tryCompare(wordMark(1), "visible", true, 3000);
            for (const other of [0, 2])
                verify(!wordMark(other).visible, "word " + other + " is marked");
            tryCompare(verseMark("1"), "visible", true, 3000);
            // Not shown where the same lemma stands in another verse: the option was off.
            openVerse("3");
            tryCompare(wordMark(0), "visible", false, 3000);
            verify(!verseMark("3").visible);
            openVerse("1");
            tryCompare(wordMark(1), "visible", true, 3000);

            // Changed, then deleted from the verse's list of notes: the marks go.
            editor.startEditing(noteWith(text));
            child(editor.contentItem, "noteText").text = "changed";
            mouseClick(child(editor.footer, "saveNote"));
            noNoteWith(text);
            const changed = noteWith("changed");
            compare(changed.wordPosition, 1);
            compare(StudyProvider.verseNotes.filter(n => n.wordPosition === 1).length, 1);
            let row = null;
            tryVerify(() => (row = findChild(editor.contentItem, "verseNote_" + changed.itemId)) !== null, 3000);
            mouseClick(child(row, "deleteNote"));
            noNoteWith("changed");
            tryCompare(wordMark(1), "visible", false, 3000);
            editor.close();
            tryCompare(editor, "visible", false);
        }

        // "रामः" here and "रामेण" in verse 2 share the lemma "राम": a note shown wherever it appears
        // marks both, and no other word.
        function test_lemmaNoteIsShownWhereverTheLemmaAppears() {
            openVerse("1");
            const editor = keys.openNoteEditor(0);
            verify(editor !== null);
            tryCompare(editor, "opened", true);
            const everywhere = child(editor.contentItem, "noteEverywhere");
            verify(everywhere.enabled);
            mouseClick(everywhere);
            verify(everywhere.checked);
            child(editor.contentItem, "noteText").text = "Rama";
            mouseClick(child(editor.footer, "saveNote"));
            const note = noteWith("Rama");
            compare(note.lemma, "राम");
            compare(note.everyOccurrence, true);
            editor.close();
            tryCompare(wordMark(0), "visible", true, 3000);
            openVerse("2");
            tryCompare(wordMark(1), "visible", true, 3000); // रामेण
            verify(!wordMark(0).visible);
            verify(!wordMark(2).visible);
            openVerse("1");
            StudyProvider.removeNote(noteWith("Rama").itemId);
            noNoteWith("Rama");
            openVerse("2");
            tryCompare(wordMark(1), "visible", false, 3000);
        }

        function test_panelListsFiltersSearchesAndOpens() {
            bookmarkVerseTwo();
            openVerse("1");
            StudyProvider.saveNote(0, -1, "", "", "Dharma is the field", false, []);
            StudyProvider.saveNote(0, 1, "वनम्", "वन", "the forest", false, []);
            noteWith("Dharma is the field");
            noteWith("the forest");
            study.refresh();
            const notesTab = child(study, "notesTab");
            mouseClick(notesTab);
            const list = child(study, "noteList");
            tryVerify(() => list.count >= 2, 3000);

            // The search narrows the notes to those holding the text, in any case.
            const search = child(study, "studySearch");
            search.forceActiveFocus();
            search.text = "FOREST";
            search.textEdited();
            tryCompare(list, "count", 1, 3000);
            tryVerify(() => findChild(list, "studyItem_0") !== null, 3000);
            const row = findChild(list, "studyItem_0");
            compare(child(row, "itemText").text, "the forest");
            compare(child(row, "itemText").textFormat, Text.PlainText);
            search.text = "";
            search.textEdited();
            tryCompare(StudyProvider, "searchText", "", 3000);
            tryVerify(() => list.count >= 2, 3000);

            // A filter by a book the study does not hold leaves nothing; every book brings all back.
            compare(StudyProvider.books, ["Study"]);
            StudyProvider.bookFilter = "Other";
            tryCompare(list, "count", 0, 3000);
            verify(child(list, "emptyText").visible);
            StudyProvider.bookFilter = "";
            tryVerify(() => list.count >= 2, 3000);

            // The bookmarks' tab: a tap opens the verse.
            mouseClick(child(study, "bookmarksTab"));
            const marks = child(study, "bookmarkList");
            tryVerify(() => marks.count >= 1, 3000);
            tryVerify(() => findChild(marks, "studyItem_0") !== null, 3000);
            study.opened = [];
            mouseClick(findChild(marks, "studyItem_0"), 20, 10);
            compare(study.opened, ["Study", "null", "null", "1", "2"]);
        }

        function test_bookmarkLabelIsKept() {
            bookmarkVerseTwo();
            study.refresh();
            mouseClick(child(study, "bookmarksTab"));
            const marks = child(study, "bookmarkList");
            tryVerify(() => findChild(marks, "studyItem_0") !== null, 3000);
            const label = child(findChild(marks, "studyItem_0"), "bookmarkLabel");
            label.text = "<i>start</i> here";
            label.editingFinished();
            tryVerify(() => findChild(marks, "studyItem_0") !== null
                      && child(findChild(marks, "studyItem_0"), "bookmarkLabel").text === "<i>start</i> here", 3000);
            openVerse("2");
            tryCompare(StudyProvider, "verseBookmarkLabel", "<i>start</i> here", 3000);
        }

        // A note keeps to its word when the verse's words have moved, and is kept as detached when its
        // word is gone; it is never dropped.
        function test_notesFollowTheirWordsOrAreKeptDetached() {
            openVerse("3");
            StudyProvider.saveNote(0, 0, "अस्ति", "अस्", "moved along", false, []); // the word stands at 1
            StudyProvider.saveNote(0, 1, "नास्ति", "अस्", "word gone", false, []); // not in the verse
            tryVerify(() => noteWith("moved along").wordPosition === 1, 3000);
            tryVerify(() => noteWith("word gone").detached === true, 3000);
            compare(noteWith("moved along").detached, false);
            compare(noteWith("word gone").wordPosition, 1);
            tryCompare(wordMark(1), "visible", true, 3000); // the moved note's
            verify(!wordMark(0).visible);
            // The panel lists the detached note as such.
            study.refresh();
            mouseClick(child(study, "notesTab"));
            const list = child(study, "noteList");
            tryVerify(() => {
                for (let i = 0; i < list.count; ++i) {
                    const row = findChild(list, "studyItem_" + i);
                    if (row && row.noteText === "word gone")
                        return row.detached;
                }
                return false;
            }, 3000);
            StudyProvider.removeNote(noteWith("moved along").itemId);
            StudyProvider.removeNote(noteWith("word gone").itemId);
            noNoteWith("word gone");
        }

        // Saved as JSON and Markdown, merged back without duplicates; a file that is not an export
        // is refused in plain words.
        function test_exportAndImportFromThePanel() {
            openVerse("1");
            StudyProvider.saveNote(0, -1, "", "", "kept across the export", false, ["रामः वनं गच्छति।"]);
            noteWith("kept across the export");
            const folder = String(TestServer.scratchFolder());
            done.clear();
            StudyProvider.exportTo(folder + "/study.json", "json");
            tryCompare(done, "count", 1, 3000);
            compare(StudyProvider.failed, false);
            verify(StudyProvider.message.indexOf("study.json") >= 0, StudyProvider.message);
            verify(TestServer.scratchFileSize("study.json") > 0);
            StudyProvider.exportTo(folder + "/study.md", "markdown");
            tryCompare(done, "count", 2, 3000);
            verify(TestServer.scratchFileSize("study.md") > 0);

            StudyProvider.importFrom(folder + "/study.json");
            tryCompare(done, "count", 3, 3000);
            compare(StudyProvider.failed, false);
            compare(StudyProvider.message, "0 notes and bookmarks added");

            StudyProvider.importFrom(folder + "/study.md"); // not JSON
            tryCompare(done, "count", 4, 3000);
            compare(StudyProvider.failed, true);
            verify(StudyProvider.message.startsWith("study.md: The notes file is not valid JSON"), StudyProvider.message);
            StudyProvider.importFrom(folder + "/missing.json");
            tryCompare(done, "count", 5, 3000);
            verify(StudyProvider.message.startsWith("The notes file " ) && StudyProvider.message.indexOf("missing.json") > 0,
                   StudyProvider.message);
        }
    }
}
