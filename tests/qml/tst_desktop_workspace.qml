import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// The desktop road in the real root window (1280 x 800): books, a chapter, a verse, the table
// controls and the dictionary dialog. The test functions run in order and share one window.
TestCase {
    id: testCase
    name: "DesktopWorkspace"
    when: windowShown

    property var win: null
    property int requestsAtCreation: -1
    property var pathsAtCreation: []
    property bool loadingAtCreation: true

    Component {
        id: mainComponent
        Main {}
    }

    function item(name) {
        const found = findChild(win.contentItem, name);
        verify(found !== null, "no item " + name);
        return found;
    }
    function overlayItem(name) { return findChild(win.Overlay.overlay, name); }
    function workspace() { return item("workspaceLoader").item; }
    function grid() { return item("analysisGrid"); }
    // The cell's delegate, once the grid has laid it out (a rebuild re-creates every cell).
    function cellAt(row, column) {
        grid().positionViewAtCell(Qt.point(column, row), TableView.Contain);
        tryVerify(() => grid().itemAtCell(Qt.point(column, row)) !== null, 3000,
                  "no cell " + row + "," + column);
        return grid().itemAtCell(Qt.point(column, row));
    }
    function captionTexts() {
        const row = item("captions");
        const texts = [];
        for (let i = 0; i < row.children.length; ++i)
            if (row.children[i].text !== undefined)
                texts.push(row.children[i].text);
        return texts;
    }

    function initTestCase() {
        win = mainComponent.createObject(null);
        // The books are asked for only after the first frame.
        pathsAtCreation = TestServer.requestedPaths();
        requestsAtCreation = pathsAtCreation.length;
        loadingAtCreation = BookProvider.isLoading;
        verify(win !== null);
        tryVerify(() => win.visible && win.width === 1280);
    }
    function cleanupTestCase() {
        if (win)
            win.destroy();
    }

    function test_1_booksLoadAfterFirstFrame() {
        compare(requestsAtCreation, 0, pathsAtCreation.join(", "));
        compare(loadingAtCreation, false);
        tryCompare(BookProvider, "hasBooks", true, 5000);
        compare(TestServer.requestedPaths()[0], "/books/data/books/books.json");
        compare(win.title, "Quilloras");
        compare(item("appTitle").text, "Quillora");
        for (const label of ["Home", "Downloads", "About", "Contact Us"]) {
            const button = item("appBarButton_" + label);
            compare(button.text, label);
            mouseClick(button);
        }
        compare(CurrentLocation.currentBook, "");
        compare(item("leftHeading").text, "Quilloras Library");
        compare(item("leftMenu").width, 256); // a fifth of 1280
        tryVerify(() => findChild(win.contentItem, "treeRow_book_Gita") !== null);
        compare(item("treeRow_emptyParts_Broken").visible, true);
        compare(item("noVerses").text, "No Slokams available\n Please select a book or a chapter");
        compare(item("noAnalysis").visible, true);
    }

    function test_2_openFlatChapter() {
        mouseClick(item("treeRow_book_Gita"));
        tryVerify(() => findChild(win.contentItem, "treeRow_chapter_1") !== null);
        const chapter = findChild(win.contentItem, "treeRow_chapter_1");
        mouseClick(chapter);
        compare(CurrentLocation.currentBook, "Gita");
        compare(CurrentLocation.currentPart, "null");
        compare(CurrentLocation.currentSection, "null");
        compare(CurrentLocation.currentChapter, "1");
        compare(UIStateProvider.selectedChapter, "1");
        compare(UIStateProvider.isLeftCollapsed, true);
        compare(UIStateProvider.isRightCollapsed, false);
        compare(captionTexts(), ["Gita", "1"]);
        tryCompare(item("leftMenu"), "width", 72, 2000);
        compare(item("leftVertical").visible, true);
        tryCompare(ShlokaProvider, "hasShlokas", true, 5000);
        tryVerify(() => findChild(win.contentItem, "verse_1") !== null);
        verify(TestServer.requestedPaths().indexOf("/books/data/books/Gita/slokas.json") >= 0);
    }

    function test_3_chooseVerseShowsTableAndCollapsesList() {
        mouseClick(item("verse_1"));
        compare(CurrentLocation.currentSlokaNo, "1");
        compare(UIStateProvider.selectedSlokaNo, "1");
        // The list collapses about 100 ms after the choice, not at once.
        compare(UIStateProvider.isRightCollapsed, false);
        tryCompare(UIStateProvider, "isRightCollapsed", true, 1000);
        tryCompare(AnalysisProvider, "hasAnalysis", true, 5000);
        tryVerify(() => findChild(win.contentItem, "analysisGrid") !== null, 3000);
        const g = grid();
        compare(g.rows, 13);
        compare(g.columns, 4); // label column and three words
        const title = item("headerTitle");
        tryCompare(title.children[0], "text", "धर्मक्षेत्रे कुरुक्षेत्रे।");
        compare(item("graphDisplay").visible, true);
        waitForRendering(g);
        compare(cellAt(0, 0).display, "anvaya_no");
        compare(cellAt(0, 3).cellColor.a, 0); // a word without "bgcolor" has no background
    }

    function test_4_hideRowAndMoveOpacity() {
        mouseClick(item("headerTile"));
        tryCompare(item("headerControls"), "visible", true);
        waitForRendering(item("switchStrip"));
        const poem = item("switch_poem");
        compare(poem.shown, true);
        mouseClick(poem);
        compare(UIStateProvider.visibleColumns.indexOf("poem"), -1);
        tryCompare(grid(), "rows", 12);
        compare(item("switch_poem").shown, false); // still listed, now drawn as hidden
        mouseClick(item("switch_poem"));
        tryCompare(grid(), "rows", 13);

        const slider = item("opacitySlider");
        compare(item("opacityPercent").text, "50%");
        mousePress(slider, slider.leftPadding + slider.availableWidth / 2, slider.height / 2);
        mouseMove(slider, slider.leftPadding + slider.availableWidth * 0.9, slider.height / 2);
        mouseRelease(slider, slider.leftPadding + slider.availableWidth * 0.9, slider.height / 2);
        const opacity = UIStateProvider.tableColorOpacity;
        verify(opacity > 0.8 && opacity <= 1.0, "opacity " + opacity);
        compare(item("opacityPercent").text, Math.round(opacity * 100) + "%");
        waitForRendering(grid());
        fuzzyCompare(cellAt(0, 1).cellColor.a, Math.round(opacity * 255) / 255, 0.002);
    }

    function test_5_dictionaryDialogTabsAndCopy() {
        const linkRow = UIStateProvider.visibleColumns.indexOf("morph_in_context");
        const cell = cellAt(linkRow, 1);
        verify(cell.isLink);
        compare(cell.linkHead, "धर्मक्षेत्र");
        compare(cell.linkRest, "{नपुं}{7;एक}");
        const link = findChild(cell, "dictionaryLink");
        TestServer.clearRequests();
        mouseClick(link);
        tryVerify(() => overlayItem("dictionaryTabBar") !== null && overlayItem("dictionaryTabBar").visible, 5000);
        compare(overlayItem("dictionaryTitle").text, "Dictionary for \"धर्मक्षेत्र\"");
        wait(400); // the dialog's opening transition
        const target = TestServer.requestedTargets()[0];
        verify(target.indexOf(TestServer.dictionaryPath() + "?word=") === 0, target);

        const bar = overlayItem("dictionaryTabBar");
        compare(bar.count, 3);
        // The first tab is marked as selected before any tab is tapped.
        compare(bar.itemAt(0).checked, true);
        compare(bar.itemAt(1).checked, false);
        // Two entries of one dictionary are told apart by their number.
        compare(bar.itemAt(0).text, "Apte 1");
        compare(bar.itemAt(1).text, "MW");
        compare(bar.itemAt(2).text, "Apte 2");
        compare(overlayItem("entryWord").text, "r&ma"); // decoded on the page

        mouseClick(bar.itemAt(1));
        const pages = overlayItem("dictionaryPages");
        tryCompare(pages, "currentIndex", 1);
        tryCompare(pages.contentItem, "moving", false);
        wait(300); // the page slides in
        TestServer.setClipboardText("");
        const copy = findChild(pages.itemAt(1), "copyButton1");
        mouseClick(copy);
        compare(TestServer.clipboardText(), "Dictionary: MW\nMeaning: second <meaning>");
        const toast = item("windowToast");
        compare(toast.visible, true);
        compare(toast.text, "Copied to clipboard!");

        mouseClick(overlayItem("dictionaryClose"));
        tryVerify(() => overlayItem("dictionaryTitle") === null, 3000);
    }

    function test_6_dialogClosedWhileLoading() {
        TestServer.setRoute(TestServer.dictionaryPath(), 200, "[{\"Word\":\"late\",\"DICT\":\"X\",\"Meaning\":\"m\"}]", 800);
        const linkRow = UIStateProvider.visibleColumns.indexOf("morph_in_context");
        mouseClick(findChild(cellAt(linkRow, 1), "dictionaryLink"));
        tryVerify(() => overlayItem("dictionarySpinner") !== null && overlayItem("dictionarySpinner").visible, 3000);
        const dialogSize = overlayItem("dictionaryTitle");
        mouseClick(overlayItem("dictionaryClose"));
        tryVerify(() => overlayItem("dictionaryTitle") === null, 3000);
        wait(1200); // the late answer arrives and is dropped
        compare(AnalysisProvider.hasAnalysis, true);
    }

    function test_7_longVerseScrollsSideways() {
        UIStateProvider.isRightCollapsed = false;
        tryCompare(item("rightMenu"), "width", 256, 2000);
        tryVerify(() => findChild(win.contentItem, "verse_2") !== null);
        mouseClick(item("verse_2"));
        tryCompare(AnalysisProvider, "isLoading", false, 5000);
        tryVerify(() => findChild(win.contentItem, "analysisGrid") !== null && grid().columns === 301, 5000);
        const g = grid();
        verify(g.contentWidth > g.width * 10);
        g.contentX = g.contentWidth - g.width;
        waitForRendering(g);
        verify(cellAt(0, 300) !== null);
        compare(cellAt(0, 300).display, "anva299");
        // The sideways scroll bar lies below the grid, so it covers no row.
        const bar = item("horizontalBar");
        verify(bar.visible);
        verify(bar.mapToItem(null, 0, 0).y >= g.mapToItem(null, 0, g.height).y - 0.5);
    }

    // A divider moved by the user stays where it was put when the window height changes.
    function test_8_dividerLastsWhenWindowHeightChanges() {
        const split = item("analysisSplit").item;
        const table = item("saTable");
        fuzzyCompare(table.height, split.height / 2, 8);
        const before = table.height;
        mouseDrag(split, split.width / 2, table.height + 2, 0, -80);
        tryVerify(() => Math.abs(table.height - (before - 80)) < 6, 2000, "dragged to " + table.height);
        const dragged = table.height;
        win.height = win.height - 120;
        waitForRendering(split);
        tryCompare(split, "height", split.height); // settled
        compare(table.height, dragged);
        win.height = win.height + 120;
        waitForRendering(split);
        compare(table.height, dragged);
    }

    // A verse whose analysis fails shows a notice instead of the words of the verse before; after
    // another chapter is opened, with no verse chosen, the area shows its empty state.
    function test_9_failedAnalysisAndOtherChapter() {
        TestServer.setRoute("/books/data/books/Gita/analysis.json", 500, "");
        UIStateProvider.isRightCollapsed = false;
        tryCompare(item("rightMenu"), "width", 256, 2000);
        mouseClick(item("verse_1"));
        tryCompare(AnalysisProvider, "isLoading", false, 5000);
        verify(AnalysisProvider.hasAnalysis); // verse 2's words are still held
        const notice = item("analysisFailed");
        tryCompare(notice, "visible", true);
        verify(notice.text.startsWith("The analysis of Gita 1.1 could not be loaded\nError: "), notice.text);
        compare(item("analysisSplit").visible, false); // no words of another verse
        compare(item("noAnalysis").visible, false);
        // Once the file is there, "Try again" shows the verse.
        TestServer.removeRoute("/books/data/books/Gita/analysis.json");
        // Drawn by the software renderer here, which cannot draw a raised button's box: it is flat.
        compare(item("analysisRetry").flat, true);
        mouseClick(item("analysisRetry"));
        tryCompare(item("analysisSplit"), "visible", true, 5000);
        compare(AnalysisProvider.analysisFor[4], "1");

        // Another chapter: nothing chosen there yet.
        UIStateProvider.isLeftCollapsed = false;
        item("leftMenu").refresh();
        tryCompare(item("leftMenu"), "width", 256, 2000);
        mouseClick(item("treeRow_book_Epic"));
        tryVerify(() => findChild(win.contentItem, "treeRow_part_Kanda") !== null);
        mouseClick(item("treeRow_part_Kanda"));
        tryVerify(() => findChild(win.contentItem, "treeRow_section_Sarga 2") !== null);
        mouseClick(item("treeRow_section_Sarga 2"));
        tryVerify(() => findChild(win.contentItem, "treeRow_chapter_2") !== null);
        mouseClick(item("treeRow_chapter_2"));
        compare(CurrentLocation.currentBook, "Epic");
        compare(UIStateProvider.hasSelectedSlokaNo, false);
        tryCompare(item("noAnalysis"), "visible", true);
        compare(item("analysisFailed").visible, false);
        compare(item("analysisSplit").visible, false); // no words of another verse
    }

    // The first item below `parent` (popups' items included) whose text is `text` and that can be clicked.
    function buttonWithText(parent, text) {
        if (!parent)
            return null;
        if (parent.text === text && parent.clicked !== undefined)
            return parent;
        const kids = parent.children ? parent.children : [];
        for (let i = 0; i < kids.length; ++i) {
            const found = buttonWithText(kids[i], text);
            if (found)
                return found;
        }
        return null;
    }

    function test_7a_saveTableWithATypedName() {
        const table = item("saTable");
        const dialog = table.saveDialog;
        dialog.currentFolder = TestServer.scratchFolder();
        cellAt(0, 0); // the previous test scrolled to the last word
        tryVerify(() => findChild(win.contentItem, "downloadButton") !== null, 3000);
        mouseClick(item("downloadButton"));
        tryCompare(dialog, "visible", true);
        // Drawn by the software renderer here, which draws no shader effect: the dialog's box is
        // drawn without its shadow effect, or it would not be drawn at all.
        const box = overlayItem("fileNameTextField").Window.window.Overlay.overlay;
        const backgrounds = [];
        (function walk(it) {
            if (it.layer && it.layer.effect)
                backgrounds.push(it);
            for (let i = 0; i < it.children.length; ++i)
                walk(it.children[i]);
        })(box);
        verify(backgrounds.length > 0, "no item with a shadow effect in the overlay");
        for (const background of backgrounds)
            compare(background.layer.enabled, false, "a shadow effect left on " + background);
        const field = overlayItem("fileNameTextField");
        verify(field !== null);
        compare(field.text, table.exporter.suggestedFileName);
        // The user clears the proposal and types a name of their own, then presses Save.
        mouseClick(field);
        field.selectAll();
        keyClick(Qt.Key_Delete);
        for (const c of "my verse ")
            keyClick(c);
        field.insert(field.cursorPosition, "#"); // a key event for "#" needs a keyboard layout
        for (const c of "1.xlsx")
            keyClick(c);
        compare(field.text, "my verse #1.xlsx");
        keyClick(Qt.Key_Enter);
        const save = buttonWithText(win.Overlay.overlay, "Save");
        verify(save !== null, "no Save button");
        mouseClick(save);
        tryCompare(dialog, "visible", false);
        tryVerify(() => TestServer.scratchFileSize("my verse #1.xlsx") > 0, 5000);
        compare(table.exporter.errorText, "");
        tryVerify(() => table.exportMessage.indexOf("Saved to ") === 0);
        verify(table.exportMessage.endsWith("my verse #1.xlsx"), table.exportMessage);

        // Saving the same name again asks before replacing the file.
        const size = TestServer.scratchFileSize("my verse #1.xlsx");
        table.exportMessage = "";
        table.saveChosen(dialog.selectedFile, dialog.currentFolder);
        tryCompare(table.replaceDialog, "visible", true);
        compare(table.exportMessage, "");
        verify(overlayItem("replaceText").text.endsWith("my verse #1.xlsx already exists. Replace it?"));
        mouseClick(overlayItem("replaceButton"));
        tryCompare(table.replaceDialog, "visible", false);
        tryVerify(() => table.exportMessage.indexOf("Saved to ") === 0);
        // The same table again, in place of the old file (not added to it). The workbook records the
        // time it was made, which can compress a byte shorter or longer.
        const replaced = TestServer.scratchFileSize("my verse #1.xlsx");
        verify(Math.abs(replaced - size) <= 16, "replaced " + replaced + " bytes, first " + size);
    }

    // The popups the window shows now (dialogs, menus, the search panel).
    function openPopups() {
        const shown = [];
        const kids = win.Overlay.overlay.children;
        for (let i = 0; i < kids.length; ++i)
            if (kids[i].visible)
                shown.push(kids[i]);
        return shown;
    }
    function visibleNamed(root, name) {
        if (!root)
            return null;
        if (root.objectName === name && root.visible)
            return root;
        const kids = root.children || [];
        for (let i = 0; i < kids.length; ++i) {
            const found = visibleNamed(kids[i], name);
            if (found)
                return found;
        }
        return null;
    }
    function toDesktop() {
        win.width = 1280;
        tryCompare(Router, "currentPath", "/", 3000);
        tryVerify(() => findChild(win.contentItem, "workspaceLoader") !== null && workspace() !== null, 3000);
        tryVerify(() => findChild(win.contentItem, "analysisGrid") !== null, 5000);
        tryVerify(() => grid().columns > 1, 5000);
    }
    // Narrowed to the phone layout, the window keeps none of the desktop's popups: a tap outside and
    // Escape afterwards find nothing left of them (they once ended the reader).
    function test_7c_popupsGoWithTheirLayout_data() {
        return [
            { tag: "dictionary of a word link", phone: "/dictionary/", open: () => {
                cellAt(0, 1);
                tryVerify(() => visibleNamed(grid(), "dictionaryLink") !== null, 3000);
                mouseClick(visibleNamed(grid(), "dictionaryLink"));
            } },
            { tag: "dictionary of Ctrl+D", phone: "/dictionary/", open: () => {
                GraphProvider.selectedWord = 0;
                item("keyboardShortcuts").openDictionary();
            } },
            { tag: "search", open: () => workspace().openSearch() },
            { tag: "display menu", open: () => mouseClick(item("displayButton")) },
            { tag: "save dialog", open: () => item("saTable").openSaveDialog() },
            { tag: "graph's save dialog", open: () => item("graphDisplay").openSaveDialog() },
        ];
    }
    function test_7c_popupsGoWithTheirLayout(data) {
        toDesktop();
        compare(openPopups().length, 0);
        data.open();
        tryVerify(() => openPopups().length > 0, 3000, "nothing opened");
        win.width = 400;
        // A dictionary goes on as the phone's dictionary screen, over the verse's screens.
        const phonePath = data.phone || "/analysis";
        tryVerify(() => Router.currentPath.indexOf(phonePath) === 0, 3000, Router.currentPath);
        tryVerify(() => openPopups().length === 0, 3000, "a popup outlived its layout");
        mouseClick(win.contentItem, 200, 300);
        keyClick(Qt.Key_Escape);
        wait(100);
        verify(win.visible);
        verify(Router.currentPath.indexOf(phonePath) === 0, Router.currentPath);
        if (Router.currentPath !== "/analysis")
            Router.pop(); // the reader closes the dictionary screen: the desktop opens none
        tryCompare(Router, "currentPath", "/analysis", 3000);
        compare(PlaceKeeper.openDictionary, null);
        toDesktop();
    }

    // The open dictionary crosses the layout change both ways with its word, its chosen tab and the
    // text typed (not sent) in its field; closed by the reader, it stays closed in the other layout.
    function test_7d_dictionaryCrossesLayouts() {
        toDesktop();
        TestServer.setRoute(TestServer.dictionaryPath(), 200,
                            "[{\"Word\":\"a\",\"DICT\":\"One\",\"Meaning\":\"first\"},"
                            + "{\"Word\":\"a\",\"DICT\":\"Two\",\"Meaning\":\"second\"},"
                            + "{\"Word\":\"a\",\"DICT\":\"Three\",\"Meaning\":\"third\"}]");
        // The dialog of a word link: the table's own, which goes with the table.
        const dialog = item("saTable").openDictionary("धर्मक्षेत्र");
        tryCompare(dialog, "opened", true, 3000); // the opening transition is over
        tryVerify(() => overlayItem("dictionaryTabBar") !== null && overlayItem("dictionaryTabBar").count === 3, 5000);
        const title = overlayItem("dictionaryTitle").text;
        mouseClick(overlayItem("dictionaryTabBar").itemAt(2));
        tryCompare(overlayItem("dictionaryPages"), "currentIndex", 2);
        mouseClick(overlayItem("lookupField"));
        for (const c of "dharma")
            keyClick(c);
        compare(overlayItem("lookupField").text, "dharma");

        win.width = 400;
        tryVerify(() => Router.currentPath.indexOf("/dictionary/") === 0, 3000, Router.currentPath);
        compare(Router.stack.slice(0, 3), ["/books", "/slokams", "/analysis"]);
        tryVerify(() => openPopups().length === 0, 3000);
        tryCompare(win.pages, "busy", false, 3000);
        const screen = item("dictionaryScreen");
        compare(screen.word, PlaceKeeper.openDictionary.word);
        verify(title.indexOf(Transliterator.display(screen.word, UIStateProvider.script)) > 0, title);
        tryVerify(() => findChild(screen, "dictionaryTabBar").count === 3, 5000);
        tryCompare(findChild(screen, "dictionaryPages"), "currentIndex", 2);
        compare(findChild(screen, "lookupField").text, "dharma");

        // Changed on the phone, then widened: the desktop's dialog takes the phone's place.
        mouseClick(findChild(screen, "dictionaryTabBar").itemAt(1));
        tryCompare(findChild(screen, "dictionaryPages"), "currentIndex", 1);
        findChild(screen, "lookupField").text = "dharmo";
        win.width = 1280;
        tryCompare(Router, "currentPath", "/", 3000);
        tryVerify(() => overlayItem("dictionaryTabBar") !== null && overlayItem("dictionaryTabBar").count === 3, 5000);
        tryCompare(overlayItem("dictionaryPages"), "currentIndex", 1);
        compare(overlayItem("lookupField").text, "dharmo");
        compare(overlayItem("dictionaryTitle").text, title);

        // Closed by the reader: narrowing opens no dictionary screen.
        mouseClick(overlayItem("dictionaryClose"));
        tryVerify(() => overlayItem("dictionaryTitle") === null, 3000);
        compare(PlaceKeeper.openDictionary, null);
        win.width = 400;
        tryCompare(Router, "currentPath", "/analysis", 3000);
        wait(200);
        compare(Router.currentPath, "/analysis");
        toDesktop();
    }

    // Narrowing the window to the phone layout keeps the place; widening it brings the workspace back.
    function test_7b_layoutSwitchesBothWays() {
        const verse = CurrentLocation.currentSlokaNo;
        verify(verse !== "");
        win.width = 400;
        tryCompare(Router, "currentPath", "/analysis", 3000);
        compare(Router.stack, ["/books", "/slokams", "/analysis"]);
        compare(CurrentLocation.currentSlokaNo, verse);
        tryCompare(ShlokaProvider, "isLoading", false, 5000);
        compare(AnalysisProvider.hasAnalysis, true);

        win.width = 1280;
        tryCompare(Router, "currentPath", "/", 3000);
        tryVerify(() => findChild(win.contentItem, "workspaceLoader") !== null
                  && workspace() !== null, 3000);
        tryVerify(() => findChild(win.contentItem, "analysisGrid") !== null, 5000);
        tryVerify(() => grid().columns === 301, 5000);
        compare(CurrentLocation.currentChapter, "1");
        compare(CurrentLocation.currentSlokaNo, verse);
    }
}
