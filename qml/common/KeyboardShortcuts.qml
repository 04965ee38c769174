pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quilloras
import Quilloras.Core

// The reader's keys, on both layouts: Left/Right move between the words of the verse (the table
// column, the phone's chip, the graph node share one selection); Up/Down and Page Up/Page Down
// open the previous/next verse of the chapter; Ctrl+D opens the dictionary for the selected word;
// Alt+Left goes back on the phone layout; Ctrl +, Ctrl - and Ctrl 0 set the text size; Ctrl+B
// bookmarks the open verse (or removes its bookmark), Ctrl+N opens its notes, Ctrl+Shift+B the study
// (the desktop's panel is opened by the workspace); F1 or "?" shows the list of keys. Escape closes a dialog
// (the dialogs' own close policy).
Item {
    id: keys

    // The root window's page stack and layout.
    property bool isDesktop: true
    property int pageDepth: 1

    readonly property var bindings: [
        ["Left / Right", "Previous / next word of the verse"],
        ["Up / Down, Page Up / Page Down", "Previous / next verse of the chapter"],
        ["Ctrl+D", "Dictionary for the selected word"],
        ["Ctrl+S", "Save the table as a workbook"],
        ["Ctrl+B", "Bookmark the verse, or remove its bookmark"],
        ["Ctrl+N", "Notes on the verse or the selected word"],
        ["Ctrl+Shift+B", "Bookmarks, notes and history"],
        ["Ctrl + / Ctrl - / Ctrl 0", "Larger / smaller / usual text size"],
        ["Escape", "Close the dialog"],
        ["Alt+Left", "Back (phone layout)"],
        ["F1 or ?", "This list of keys"]
    ]

    // Moves the selected word by `step`; from no selection, Right selects the first word and Left
    // the last. Stays at the ends.
    function moveWord(step) {
        const count = GraphProvider.wordCount;
        if (count <= 0)
            return;
        const current = GraphProvider.selectedWord;
        const next = current < 0 ? (step > 0 ? 0 : count - 1) : Math.max(0, Math.min(count - 1, current + step));
        GraphProvider.selectedWord = next;
    }

    // Opens the verse `step` places from the current one in the chapter's list; nothing at the ends
    // or while no verse of the list is open.
    function moveVerse(step) {
        const slokano = ShlokaProvider.slokanoAfter(CurrentLocation.currentSlokaNo, step);
        if (slokano === "")
            return false;
        // The load first: it runs while the views follow the new place.
        AnalysisProvider.loadAnalysis(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                      CurrentLocation.currentSection, CurrentLocation.currentChapter, slokano);
        CurrentLocation.currentSlokaNo = slokano;
        UIStateProvider.selectSloka(slokano);
        return true;
    }

    // The word the dictionary is asked for: as stored, the head of the selected word's
    // "morph_in_context" on the desktop (as the table's link), its "word" on the phone (as the
    // viewer's link). "" when there is none.
    function lookupWord() {
        const index = GraphProvider.selectedWord >= 0 ? GraphProvider.selectedWord : 0;
        const analysis = AnalysisProvider.analysis;
        if (index >= analysis.length)
            return "";
        if (!isDesktop)
            return typeof analysis[index].word === "string" ? analysis[index].word : "";
        const context = AnalysisProvider.textFormOf(index, "morph_in_context");
        if (context === undefined || context === "-" || context === "")
            return "";
        const brace = context.indexOf("{");
        return brace < 0 ? context : context.substring(0, brace);
    }

    // The dictionary dialog open on the desktop layout; it closes when the layout becomes the phone's
    // (whose dictionary screen takes its place). The phone's dictionary screen, open when the layout
    // becomes the desktop's, becomes this dialog, with the same word, tab and typed text.
    property Component _dictionaryDialog: null
    property var _openDialog: null
    onIsDesktopChanged: {
        if (!isDesktop && _openDialog) {
            _openDialog.handingOver = true;
            _openDialog.close();
        }
        if (isDesktop && PlaceKeeper.openDictionary)
            Qt.callLater(keys._takeOverDictionary);
    }
    function _takeOverDictionary() {
        const handed = PlaceKeeper.openDictionary;
        if (!isDesktop || !handed || _openDialog)
            return;
        _showDictionary(handed.word, { handedTab: handed.tab, handedText: handed.typed });
    }
    function _showDictionary(word, properties) {
        if (!_dictionaryDialog)
            _dictionaryDialog = Qt.createComponent(Qt.resolvedUrl("../desktop/DictionaryDialog.qml"));
        const host = keys.Window.window ? keys.Window.window.contentItem : keys;
        const dialog = _dictionaryDialog.createObject(host, Object.assign({ word: word }, properties));
        _openDialog = dialog;
        dialog.closed.connect(() => { if (keys._openDialog === dialog) keys._openDialog = null; });
        dialog.open();
        return dialog;
    }
    function openDictionary() {
        const word = lookupWord();
        if (word === "")
            return null;
        if (!isDesktop) {
            Router.push("/dictionary/" + encodeURIComponent(word));
            return null;
        }
        return _showDictionary(word, {});
    }

    // The keys sheet is made the first time it is asked for, not with the window.
    readonly property alias help: helpSheet.object
    MadeOnFirstUse {
        id: helpSheet
        source: Qt.resolvedUrl("KeysHelpSheet.qml")
        host: keys.Window.window ? keys.Window.window.contentItem : keys
        initialProperties: ({ bindings: keys.bindings })
    }
    function showHelp() {
        const sheet = helpSheet.get();
        if (sheet)
            sheet.open();
    }

    // The open verse's bookmark on or off; false while no verse is open.
    function toggleBookmark() {
        if (!UIStateProvider.hasSelectedSlokaNo || CurrentLocation.currentSlokaNo === "")
            return false;
        StudyProvider.toggleBookmark("");
        return true;
    }

    // The note editor, made the first time it is asked for; a new note on the word at `position`
    // (the selected word when not given, -1 for the verse). null while no verse is open.
    MadeOnFirstUse {
        id: noteEditor
        source: Qt.resolvedUrl("NoteEditor.qml")
        host: keys.Window.window ? keys.Window.window.contentItem : keys
    }
    readonly property alias noteEditor: noteEditor.object
    function openNoteEditor(position) {
        if (!UIStateProvider.hasSelectedSlokaNo || CurrentLocation.currentSlokaNo === "")
            return null;
        const editor = noteEditor.get();
        if (!editor)
            return null;
        editor.startNew(position === undefined ? GraphProvider.selectedWord : position);
        editor.open();
        return editor;
    }
    // The study on the phone layout: its own screen.
    function openStudyScreen() {
        if (isDesktop || Router.currentPath === "/study")
            return false;
        Router.push("/study");
        return true;
    }

    function goBack() {
        if (!isDesktop && pageDepth > 1)
            Router.pop();
    }

    Shortcut { sequences: ["Left"]; onActivated: keys.moveWord(-1) }
    Shortcut { sequences: ["Right"]; onActivated: keys.moveWord(1) }
    Shortcut { sequences: ["Up", "PgUp"]; onActivated: keys.moveVerse(-1) }
    Shortcut { sequences: ["Down", "PgDown"]; onActivated: keys.moveVerse(1) }
    Shortcut { sequence: "Ctrl+D"; onActivated: keys.openDictionary() }
    Shortcut { sequence: "Alt+Left"; onActivated: keys.goBack() }
    Shortcut { sequence: "Ctrl+B"; onActivated: keys.toggleBookmark() }
    Shortcut { sequence: "Ctrl+N"; onActivated: keys.openNoteEditor() }
    Shortcut { sequence: "Ctrl+Shift+B"; enabled: !keys.isDesktop; onActivated: keys.openStudyScreen() }
    Shortcut { sequences: [StandardKey.ZoomIn, "Ctrl+="]; onActivated: UIStateProvider.stepTextScale(1) }
    Shortcut { sequences: [StandardKey.ZoomOut]; onActivated: UIStateProvider.stepTextScale(-1) }
    Shortcut { sequence: "Ctrl+0"; onActivated: UIStateProvider.stepTextScale(0) }
    Shortcut { sequences: ["F1", "?"]; onActivated: keys.showHelp() }
}
