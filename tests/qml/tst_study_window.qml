import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// The study in the reader's own window: the panel from the desktop's app bar opens a verse; the
// phone's study screen from the books screen does the same, stacked over the books and the verses.
// The functions run in order and share one window.
TestCase {
    id: testCase
    name: "StudyWindow"
    when: windowShown

    property var win: null

    Component {
        id: mainComponent
        Main {}
    }

    function item(name) {
        const found = findChild(win.contentItem, name);
        verify(found !== null, "no item " + name);
        return found;
    }

    function initTestCase() {
        TestServer.useSite("studysite");
        win = mainComponent.createObject(null);
        verify(win !== null);
        tryVerify(() => win.visible && win.width === 1280);
        tryCompare(BookProvider, "hasBooks", true, 5000);
        // A bookmark on verse 3, made where the reader makes it.
        CurrentLocation.currentBook = "Study";
        CurrentLocation.currentPart = "null";
        CurrentLocation.currentSection = "null";
        CurrentLocation.currentChapter = "1";
        CurrentLocation.currentSlokaNo = "3";
        StudyProvider.toggleBookmark("start here");
        tryCompare(StudyProvider, "verseBookmarked", true, 3000);
        CurrentLocation.currentSlokaNo = "";
        CurrentLocation.currentChapter = "";
        CurrentLocation.currentBook = "";
    }
    function cleanupTestCase() {
        if (win)
            win.destroy();
    }

    function test_1_desktopPanelOpensTheVerse() {
        mouseClick(item("studyButton"));
        const panel = item("workspaceLoader").item.studyPanel;
        verify(panel !== null);
        tryCompare(panel, "opened", true);
        const list = findChild(panel.contentItem, "bookmarkList");
        tryVerify(() => list.count === 1, 3000);
        let row = null;
        tryVerify(() => (row = findChild(list, "studyItem_0")) !== null, 3000);
        compare(findChild(row, "bookmarkLabel").text, "start here");
        mouseClick(row, 20, 10);
        tryCompare(panel, "visible", false);
        compare(CurrentLocation.currentBook, "Study");
        compare(CurrentLocation.currentChapter, "1");
        compare(CurrentLocation.currentSlokaNo, "3");
        tryCompare(AnalysisProvider, "isLoading", false, 5000);
        compare(AnalysisProvider.analysisFor, ["Study", "null", "null", "1", "3"]);
        tryVerify(() => findChild(win.contentItem, "verseMark_3") !== null, 3000);
        tryCompare(item("verseMark_3"), "marked", true, 3000); // (the verse panel has folded away)
        verify(!item("verseMark_2").marked);
        // The header's button shows the verse bookmarked.
        tryCompare(item("bookmarkButton").contentItem, "kind", "bookmarked", 3000);
    }

    // Across the phone width: the panel goes with the desktop layout; the note editor stays open,
    // within the window, with what was typed.
    function test_2_resizeWithThePanelAndTheEditorOpen() {
        mouseClick(item("studyButton"));
        tryCompare(item("workspaceLoader").item.studyPanel, "opened", true);
        verify(findChild(win.Overlay.overlay, "studyView") !== null);
        win.width = 700;
        tryCompare(win, "isDesktop", false);
        // The workspace goes, and its panel with it: nothing of it stays over the phone's screens.
        tryVerify(() => findChild(win.Overlay.overlay, "studyView") === null, 3000);
        win.width = 1280;
        tryCompare(win, "isDesktop", true);

        const editor = win.openNoteEditor(-1);
        verify(editor !== null);
        tryCompare(editor, "opened", true);
        findChild(editor.contentItem, "noteText").text = "typed";
        win.width = 700;
        tryCompare(win, "isDesktop", false);
        wait(50);
        verify(editor.visible);
        verify(editor.width <= win.Overlay.overlay.width, editor.width + " > " + win.Overlay.overlay.width);
        compare(findChild(editor.contentItem, "noteText").text, "typed");
        win.width = 1280;
        tryCompare(win, "isDesktop", true);
        editor.close();
        tryCompare(editor, "visible", false);
    }

    function test_3_phoneStudyScreenOpensTheVerse() {
        win.width = 400;
        tryCompare(win, "isDesktop", false);
        Router.go("/books");
        tryVerify(() => findChild(win.contentItem, "studyAction") !== null, 3000);
        mouseClick(item("studyAction"));
        tryCompare(Router, "currentPath", "/study");
        tryCompare(win.pages, "busy", false, 3000); // the page has come in
        let list = null;
        tryVerify(() => (list = findChild(win.contentItem, "bookmarkList")) !== null && list.count === 1, 3000);
        let row = null;
        tryVerify(() => (row = findChild(list, "studyItem_0")) !== null, 3000);
        mouseClick(row, 20, 10);
        compare(Router.stack, ["/books", "/slokams", "/analysis"]);
        compare(CurrentLocation.currentSlokaNo, "3");
        tryCompare(AnalysisProvider, "isLoading", false, 5000);

        // The phone's analysis screen: its bookmark button takes the bookmark off and puts it back.
        tryCompare(win.pages, "busy", false, 3000);
        let button = null;
        tryVerify(() => (button = findChild(win.contentItem, "bookmarkButton")) !== null && button.visible, 3000);
        mouseClick(button);
        tryCompare(StudyProvider, "verseBookmarked", false, 3000);
        mouseClick(button);
        tryCompare(StudyProvider, "verseBookmarked", true, 3000);
        win.width = 1280;
        tryCompare(win, "isDesktop", true);
    }
}
