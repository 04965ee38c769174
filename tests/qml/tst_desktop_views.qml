import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// Smaller desktop views on their own, and the route table of the root window.
TestCase {
    id: testCase
    name: "DesktopViews"
    when: windowShown
    width: 800
    height: 600

    Component { id: verticalText; VerticalTextDisplay {} }
    Component { id: header; SlokamHeader { width: 600 } }
    Component { id: dialogComponent; DictionaryDialog { destroyOnClose: false } }
    Component { id: mainComponent; Main {} }
    Component { id: workspaceComponent; SplitScreenDesktop { width: 1000; height: 600 } }
    Component { id: leftMenuComponent; LeftNavigationMenu { width: 300; height: 500 } }
    Component { id: rightMenuComponent; RightNavigationMenu { width: 300; height: 500 } }
    Component { id: analysisDisplayComponent; AnalysisDisplay { width: 600; height: 400 } }
    SignalSpy { id: spinnerShown; signalName: "visibleChanged" }

    function _all(item, predicate, out) {
        if (!item)
            return out;
        if (predicate(item))
            out.push(item);
        const kids = item.children || [];
        for (let i = 0; i < kids.length; ++i)
            _all(kids[i], predicate, out);
        return out;
    }
    function named(root, name) { return _all(root, it => it.objectName === name, []); }

    function test_verticalTextKeepsSpacesAsEmptyLines() {
        const view = createTemporaryObject(verticalText, testCase, { text: "AB C", width: 40 });
        const shown = findChild(view, "verticalLines");
        compare(shown.text.split("\n"), ["A", "B", "\u00a0", "C"]);
        compare(shown.lineCount, 4);
        compare(shown.font.pixelSize, 24);
    }

    // In a short panel the letters shrink so that every line fits; unbounded, they keep size 24.
    function test_verticalTextFitsItsHeight_data() {
        return [
            { tag: "short", available: 200, size: -1 },
            { tag: "unbounded", available: -1, size: 24 },
        ];
    }
    function test_verticalTextFitsItsHeight(data) {
        const view = createTemporaryObject(verticalText, testCase,
                                           { text: "BOOKS & CHAPTERS", width: 72, availableHeight: data.available });
        const shown = findChild(view, "verticalLines");
        compare(shown.lineCount, 16);
        if (data.size > 0)
            compare(shown.font.pixelSize, data.size);
        else
            verify(view.height <= data.available && shown.font.pixelSize >= 6, view.height);
    }

    // The title stands in the middle of the whole bar; captions too long for their 300 are cut
    // with an ellipsis.
    function test_appBarTitleCentredAndCaptionsElided() {
        CurrentLocation.currentBook = "A very long book name that cannot fit beside the others at all";
        CurrentLocation.currentPart = "null";
        CurrentLocation.currentSection = "null";
        CurrentLocation.currentChapter = "12";
        const view = createTemporaryObject(workspaceComponent, testCase.parent);
        waitForRendering(view);
        const bar = findChild(view, "appBar");
        const title = findChild(view, "appTitle");
        fuzzyCompare(title.mapToItem(bar, title.width / 2, 0).x, bar.width / 2, 1);
        const captions = named(findChild(view, "captions"), "caption");
        compare(captions.map(c => c.text), [CurrentLocation.currentBook, "12"]);
        verify(captions[0].truncated);
        compare(captions[0].elide, Text.ElideRight);
        verify(!captions[1].truncated);
        const last = captions[1];
        verify(last.mapToItem(bar, last.width, 0).x <= 300.5, "captions run past 300");
        CurrentLocation.currentBook = "";
        CurrentLocation.currentChapter = "";
        CurrentLocation.currentPart = "";
        CurrentLocation.currentSection = "";
    }

    // "Try again" beside a failed load runs the load again.
    function test_tryAgainAfterFailedLoad_data() {
        return [
            { tag: "books", panel: leftMenuComponent, path: "/books/data/books/books.json",
              error: "booksError", retry: "booksRetry",
              loaded: () => !BookProvider.isLoading && BookProvider.hasBooks },
            { tag: "verses", panel: rightMenuComponent, path: "/books/data/books/Gita/slokas.json",
              error: "versesError", retry: "versesRetry",
              loaded: () => !ShlokaProvider.isLoading && ShlokaProvider.hasShlokas },
        ];
    }
    function test_tryAgainAfterFailedLoad(data) {
        UIStateProvider.isLeftCollapsed = false;
        UIStateProvider.isRightCollapsed = false;
        CurrentLocation.currentBook = "Gita";
        CurrentLocation.currentPart = "null";
        CurrentLocation.currentSection = "null";
        CurrentLocation.currentChapter = "1";
        TestServer.setRoute(data.path, 500, "");
        const view = createTemporaryObject(data.panel, testCase.parent);
        if (data.tag === "books")
            BookProvider.loadBooks();
        else
            ShlokaProvider.loadShlokas("Gita", "null", "null", "1");
        // The error and its button are made when the load has failed.
        tryVerify(() => findChild(view, data.error) && findChild(view, data.error).visible, 5000);
        const error = findChild(view, data.error);
        verify(error.text.startsWith("Error: "), error.text);
        TestServer.removeRoute(data.path);
        const retry = findChild(view, data.retry);
        verify(retry.visible);
        compare(retry.text, "Try again");
        mouseClick(retry);
        // The verses of an earlier load stay while the new one runs: done is when it has ended.
        tryVerify(data.loaded, 5000);
        tryCompare(error, "visible", false);
    }

    // An absent choice is not an empty one: a chapter and a verse with empty identifiers are not
    // marked before they are chosen, and are once they are.
    // The analysis spinner appears only when a load takes a while: a quick load shows no flash of it.
    function test_analysisSpinnerOnlyForSlowLoads() {
        const display = createTemporaryObject(analysisDisplayComponent, testCase.parent);
        const spinner = () => findChild(display, "analysisSpinner");
        AnalysisProvider.loadAnalysis("Gita", "null", "null", "1", "1");
        tryCompare(AnalysisProvider, "isLoading", false, 5000);
        // A quick load does not even make the spinner.
        compare(spinner(), null);

        TestServer.setRoute("/books/data/books/Gita/analysis.json", 500, "", 900);
        AnalysisProvider.loadAnalysis("Gita", "null", "null", "1", "2");
        verify(AnalysisProvider.isLoading);
        wait(120);
        compare(spinner(), null);
        tryVerify(() => spinner() && spinner().visible, 1000);
        spinnerShown.target = spinner();
        spinnerShown.clear();
        tryCompare(AnalysisProvider, "isLoading", false, 5000);
        compare(spinner().visible, false);
        compare(spinnerShown.count, 1);
        TestServer.removeRoute("/books/data/books/Gita/analysis.json");
    }

    // Going from verse to verse refills the table shown: headings, cells and column widths are the
    // new verse's, with as many words, more words, fewer words and a word without heading.
    function test_tableRefilledFromVerseToVerse() {
        const word = (verse, w, text) => ({ chaptno: "1", slokano: verse, word: text, bgcolor: "#C8E6C9",
                                            poem: "poem " + text, english_meaning: "meaning " + text });
        const words = [word("1", 0, "rAmaH"), word("1", 1, "vanam"), word("1", 2, null),
                       word("3", 0, "sItA"), word("3", 1, "api"), word("3", 2, "gacCati")];
        for (let w = 0; w < 12; ++w)
            words.push(word("2", w, "w" + w));
        TestServer.setRoute("/books/data/books/Gita/analysis.json", 200, JSON.stringify(words));
        const display = createTemporaryObject(analysisDisplayComponent, testCase.parent);
        CurrentLocation.currentBook = "Gita";
        CurrentLocation.currentChapter = "1";
        const heading = column => named(display, "heading" + column).filter(it => it.visible)[0];
        for (const step of [{ verse: "1", first: "rAmaH", third: "(no word)", columns: 4 },
                            { verse: "3", first: "sItA", third: "gacCati", columns: 4 },
                            { verse: "2", first: "w0", third: "w2", columns: 13 },
                            { verse: "1", first: "rAmaH", third: "(no word)", columns: 4 }]) {
            CurrentLocation.currentSlokaNo = step.verse;
            AnalysisProvider.loadAnalysis("Gita", "null", "null", "1", step.verse);
            UIStateProvider.selectSloka(step.verse);
            tryCompare(AnalysisProvider, "isLoading", false, 5000);
            const grid = findChild(display, "analysisGrid");
            verify(grid);
            tryCompare(grid, "columns", step.columns);
            tryVerify(() => heading(1) && heading(1).text === step.first, 2000, "heading of verse " + step.verse);
            tryVerify(() => heading(3) && heading(3).text === step.third);
            const source = grid.model;
            compare(source.headingText(1), step.first);
            const cells = named(grid, "cellText").filter(it => it.visible && it.text !== "");
            verify(cells.length > 0);
            for (const cell of cells)
                compare(cell.text, source.cellValue(cell.parent.row, cell.parent.column));
            verify(cells.some(cell => cell.text === "poem " + step.first));
            for (let column = 0; column < 4; ++column)
                compare(grid.columnWidth(column), source.columnWidth(column));
        }
        TestServer.removeRoute("/books/data/books/Gita/analysis.json");
    }

    // The table is made once the display has drawn its first frame, before any verse is chosen, and
    // stays hidden; the first verse then fills it with its own words.
    function test_tableMadeBeforeTheFirstVerse() {
        const words = [{ chaptno: "1", slokano: "1", word: "rAmaH", bgcolor: "#C8E6C9", poem: "p1" },
                       { chaptno: "1", slokano: "1", word: "vanam", bgcolor: "#C8E6C9", poem: "p2" }];
        TestServer.setRoute("/books/data/books/Gita/analysis.json", 200, JSON.stringify(words));
        UIStateProvider.selectChapter("1"); // no verse chosen
        const display = createTemporaryObject(analysisDisplayComponent, testCase.parent);
        const split = findChild(display, "analysisSplit");
        tryCompare(split, "status", Loader.Ready, 3000);
        compare(split.visible, false);
        const grid = findChild(split.item, "analysisGrid");

        CurrentLocation.currentBook = "Gita";
        CurrentLocation.currentPart = "null";
        CurrentLocation.currentSection = "null";
        CurrentLocation.currentChapter = "1";
        CurrentLocation.currentSlokaNo = "1";
        AnalysisProvider.loadAnalysis("Gita", "null", "null", "1", "1");
        UIStateProvider.selectSloka("1");
        tryCompare(split, "visible", true, 5000);
        tryCompare(grid, "columns", 3);
        tryVerify(() => named(grid, "cellText").some(it => it.visible && it.text === "p2"), 2000);
        TestServer.removeRoute("/books/data/books/Gita/analysis.json");
    }

    // A word's "morph_in_context" is a dictionary link, or plain text when it is "-": cells kept from
    // verse to verse change from one to the other with their words.
    function test_cellsKeptFromVerseToVerseFollowTheirLinks() {
        const word = (verse, context) => ({ chaptno: "1", slokano: verse, word: "w" + verse, bgcolor: "#C8E6C9",
                                            morph_in_context: context });
        TestServer.setRoute("/books/data/books/Gita/analysis.json", 200,
                            JSON.stringify([word("1", "rAma{pum}"), word("2", "-"), word("3", "vana{napum}")]));
        const display = createTemporaryObject(analysisDisplayComponent, testCase.parent);
        CurrentLocation.currentBook = "Gita";
        CurrentLocation.currentPart = "null";
        CurrentLocation.currentSection = "null";
        CurrentLocation.currentChapter = "1";
        const linkRow = UIStateProvider.visibleColumns.indexOf("morph_in_context");
        verify(linkRow >= 0);
        for (const step of [{ verse: "1", value: "rAma{pum}", head: "rAma" }, { verse: "2", value: "-" },
                            { verse: "3", value: "vana{napum}", head: "vana" }, { verse: "2", value: "-" }]) {
            CurrentLocation.currentSlokaNo = step.verse;
            AnalysisProvider.loadAnalysis("Gita", "null", "null", "1", step.verse);
            UIStateProvider.selectSloka(step.verse);
            tryCompare(AnalysisProvider, "isLoading", false, 5000);
            const grid = findChild(display, "analysisGrid");
            tryCompare(grid.model, "wordCount", 1, 3000);
            tryVerify(() => grid.model.cellValue(linkRow, 1) === step.value, 3000, "verse " + step.verse);
            grid.positionViewAtRow(linkRow, TableView.Contain);
            tryVerify(() => grid.itemAtCell(Qt.point(1, linkRow)) !== null, 3000);
            waitForRendering(grid);
            const cell = grid.itemAtCell(Qt.point(1, linkRow));
            const link = findChild(cell, "dictionaryLink");
            const text = findChild(cell, "cellText");
            if (step.head) {
                verify(link && link.visible, "verse " + step.verse + ": no link");
                compare(findChild(link, "linkHeadText").text, step.head);
                compare(text.visible, false);
            } else {
                verify(!link || !link.visible, "verse " + step.verse + ": a link shown");
                verify(text.visible);
                compare(text.text, step.value);
            }
        }
        TestServer.removeRoute("/books/data/books/Gita/analysis.json");
    }

    // Two verses of as many words but longer ones, a script change and a text-size change: the grid
    // shows the columns measured for the new texts, from the first word on; whether the table was
    // made ahead of its first verse, or made shown at once (the verse chosen is held already, as when
    // the desktop layout takes over an open verse).
    function test_tableMeasuredForNewTexts_data() {
        return [{ tag: "made ahead", heldFirst: false }, { tag: "made shown", heldFirst: true }];
    }
    function test_tableMeasuredForNewTexts(data) {
        const letters = n => "x".repeat(n);
        const word = (verse, w, size) => ({ chaptno: "1", slokano: verse, word: "w" + w, bgcolor: "#C8E6C9",
                                            poem: letters(size) + w, english_meaning: "m" });
        const words = [];
        for (let w = 0; w < 8; ++w) {
            words.push(word("1", w, 14));
            words.push(word("2", w, 40));
        }
        TestServer.setRoute("/books/data/books/Gita/analysis.json", 200, JSON.stringify(words));
        CurrentLocation.currentBook = "Gita";
        CurrentLocation.currentPart = "null";
        CurrentLocation.currentSection = "null";
        CurrentLocation.currentChapter = "1";
        if (data.heldFirst) {
            CurrentLocation.currentSlokaNo = "1";
            AnalysisProvider.loadAnalysis("Gita", "null", "null", "1", "1");
            UIStateProvider.selectSloka("1");
            tryCompare(AnalysisProvider, "isLoading", false, 5000);
        } else {
            UIStateProvider.selectChapter("1"); // no verse chosen
        }
        const display = createTemporaryObject(analysisDisplayComponent, testCase.parent);
        if (data.heldFirst)
            compare(findChild(display, "analysisSplit").visible, true);
        let grid = null;
        const shows = (verse) => {
            CurrentLocation.currentSlokaNo = verse;
            AnalysisProvider.loadAnalysis("Gita", "null", "null", "1", verse);
            UIStateProvider.selectSloka(verse);
            tryCompare(AnalysisProvider, "isLoading", false, 5000);
            tryVerify(() => (grid = findChild(display, "analysisGrid")) !== null && grid.columns === 9, 3000);
        };
        const measuredForItsTexts = (what) => {
            const source = grid.model;
            // The columns laid out (those in view; the others give -1) have the source's widths.
            tryVerify(() => {
                let laidOut = 0;
                for (let column = 0; column < 9; ++column) {
                    if (grid.columnWidth(column) < 0)
                        continue;
                    if (grid.columnWidth(column) !== source.columnWidth(column))
                        return false;
                    ++laidOut;
                }
                return laidOut >= 2;
            }, 2000, what + ": the grid keeps widths of other texts");
            tryCompare(grid, "contentX", 0, 2000, what + ": not scrolled to the start");
        };
        shows("1");
        const shortWidth = grid.model.columnWidth(1);
        measuredForItsTexts("first verse");
        grid.contentX = grid.contentWidth - grid.width; // the last words in view
        verify(grid.contentX > 0);

        shows("2");
        verify(grid.model.columnWidth(1) > shortWidth + 50, "the second verse's words are longer");
        measuredForItsTexts("a verse of as many words");

        grid.contentX = grid.contentWidth - grid.width;
        UIStateProvider.script = "iast"; // the same letters here, measured anew: widths must still match
        measuredForItsTexts("another script");
        UIStateProvider.script = "devanagari";

        grid.contentX = grid.contentWidth - grid.width;
        UIStateProvider.textScale = 1.5;
        measuredForItsTexts("another text size");
        UIStateProvider.textScale = 1;
        TestServer.removeRoute("/books/data/books/Gita/analysis.json");
    }

    function test_emptyIdentifiersAreNotChosenBeforehand() {
        TestServer.setRoute("/books/data/books/books.json", 200, JSON.stringify([
            { book: "Blank", part1: [{ part: "", part2: [{ part: "", chapters: ["", "2"] }] }] }]));
        TestServer.setRoute("/books/data/books/Blank/slokas.json", 200, JSON.stringify([
            { chaptno: "", slokano: "", spart: "empty number" }, { chaptno: "", slokano: "5", spart: "five" }]));
        UIStateProvider.isLeftCollapsed = false;
        UIStateProvider.isRightCollapsed = false;
        // Shown in the window (the test case itself is not visible), side by side.
        const left = createTemporaryObject(leftMenuComponent, testCase.parent);
        const right = createTemporaryObject(rightMenuComponent, testCase.parent, { x: 400 });
        BookProvider.loadBooks();
        tryVerify(() => findChild(left, "treeRow_book_Blank") !== null, 5000);
        mouseClick(findChild(left, "treeRow_book_Blank"));
        tryVerify(() => named(left, "treeRow_chapter_").length === 1, 3000);
        compare(UIStateProvider.hasSelectedChapter, false);
        const chosen = () => named(left, "chosenChapter").filter(it => it.parent.isChapter);
        compare(chosen().length, 0);

        mouseClick(named(left, "treeRow_chapter_")[0]);
        compare(UIStateProvider.hasSelectedChapter, true);
        tryVerify(() => chosen().length === 1);
        compare(UIStateProvider.hasSelectedSlokaNo, false);
        tryVerify(() => findChild(right, "verse_") !== null && findChild(right, "verse_5") !== null, 5000);
        compare(findChild(right, "verse_").chosen, false);
        compare(findChild(right, "verse_5").chosen, false);
        // Each card as tall as its lines, one below the other (never drawn over each other).
        const first = findChild(right, "verse_");
        const second = findChild(right, "verse_5");
        const line = findChild(first, "verseLine");
        verify(first.height >= line.height, "card " + first.height + " over a line of " + line.height);
        verify(second.y >= first.y + first.height, "second card at " + second.y + ", first ends at " + (first.y + first.height));
        mouseClick(findChild(right, "verse_"));
        compare(findChild(right, "verse_").chosen, true);
        compare(findChild(right, "verse_5").chosen, false);
        TestServer.removeRoute("/books/data/books/books.json");
        TestServer.removeRoute("/books/data/books/Blank/slokas.json");
        BookProvider.loadBooks();
        ShlokaProvider.loadShlokas("Gita", "null", "null", "1");
        tryVerify(() => !BookProvider.isLoading && !ShlokaProvider.isLoading && !AnalysisProvider.isLoading, 5000);
    }

    function test_opacityPercentage_data() {
        return [
            { tag: "half", value: 0.5, text: "50%" },
            { tag: "half away from zero", value: 0.125, text: "13%" },
            { tag: "none", value: 0, text: "0%" },
            { tag: "full", value: 1, text: "100%" },
        ];
    }
    function test_opacityPercentage(data) {
        UIStateProvider.tableColorOpacity = data.value;
        const view = createTemporaryObject(header, testCase);
        view.expanded = true;
        compare(findChild(view, "opacityPercent").text, data.text);
        UIStateProvider.tableColorOpacity = 0.5;
    }

    function test_headerTitleEmptyWithoutVerse() {
        const view = createTemporaryObject(header, testCase);
        compare(view.titleLines.length, 0);
    }

    function test_dialogSizeLongTitleAndEmptyAnswer() {
        TestServer.setRoute(TestServer.dictionaryPath(), 200, "[]");
        const longWord = "दीर्घ".repeat(80);
        const dialog = createTemporaryObject(dialogComponent, testCase, { word: longWord });
        dialog.open();
        tryCompare(dialog, "opened", true);
        compare(dialog.width, 560);
        compare(dialog.height, 450);
        const title = findChild(dialog.contentItem.parent, "dictionaryTitle");
        verify(title !== null);
        compare(title.text, "Dictionary for \"" + longWord + "\"");
        verify(title.truncated);
        verify(findChild(dialog.contentItem.parent, "dictionaryClose").visible);
        tryCompare(dialog.lookup, "isLoading", false, 5000);
        tryCompare(findChild(dialog.contentItem, "dictionaryEmpty"), "visible", true);
        dialog.close();
    }

    // The lookup starts with the first frame of the opening dialog, before its opening animation
    // has ended.
    function test_dialogStartsLookupOnFirstFrame() {
        TestServer.setRoute(TestServer.dictionaryPath(), 200, "[]", 300);
        const dialog = createTemporaryObject(dialogComponent, testCase, { word: "x" });
        let openedAtStart = null;
        dialog.lookup.changed.connect(() => {
            if (dialog.lookup.isLoading && openedAtStart === null)
                openedAtStart = dialog.opened;
        });
        dialog.open();
        tryVerify(() => openedAtStart !== null, 3000, "the lookup never started");
        compare(openedAtStart, false);
        tryCompare(dialog, "opened", true);
        dialog.close();
    }

    // A meaning longer than its page shows the page's scroll bar before any scrolling.
    function test_dialogLongMeaningShowsScrollBar() {
        const lines = [];
        for (let i = 0; i < 120; ++i)
            lines.push("line " + i);
        TestServer.setRoute(TestServer.dictionaryPath(), 200,
                            JSON.stringify([{ Word: "w", DICT: "D", Meaning: lines.join(";") }]));
        const dialog = createTemporaryObject(dialogComponent, testCase, { word: "w" });
        dialog.open();
        tryVerify(() => dialog.lookup.hasEntries, 5000);
        const pages = findChild(dialog.contentItem, "dictionaryPages");
        tryCompare(pages, "count", 1);
        const bar = pages.itemAt(0).ScrollBar.vertical;
        wait(1200); // longer than a shown-as-needed bar stays after a move
        verify(bar.visible);
        compare(bar.opacity, 1);
        compare(bar.position, 0);
        dialog.close();
    }

    function test_dialogShowsFailure() {
        TestServer.setRoute(TestServer.dictionaryPath(), 500, "oops");
        const dialog = createTemporaryObject(dialogComponent, testCase, { word: "x" });
        dialog.open();
        tryCompare(dialog.lookup, "isLoading", false, 5000);
        const error = findChild(dialog.contentItem, "dictionaryError");
        tryCompare(error, "visible", true);
        verify(error.text.indexOf("Error: ") === 0, error.text);
        compare(String(error.color), "#ff0000");
        dialog.close();
    }

    function test_routesInTheRootWindow() {
        const win = createTemporaryObject(mainComponent, testCase);
        tryVerify(() => win.pages.depth === 1);
        Router.go("/nowhere");
        tryVerify(() => win.pages.currentItem && win.pages.currentItem.path === "/nowhere");
        Router.go("/");
        tryVerify(() => findChild(win.contentItem, "workspaceLoader") !== null);
        // A window of exactly 800 gets the mobile screens: the root page is replaced by the books,
        // with the chapter and verse chosen in the workspace stacked above them.
        const expected = ["/books"];
        if (UIStateProvider.hasSelectedChapter)
            expected.push("/slokams");
        if (UIStateProvider.hasSelectedChapter && UIStateProvider.hasSelectedSlokaNo)
            expected.push("/analysis");
        win.width = 800;
        tryCompare(Router, "currentPath", expected[expected.length - 1], 3000);
        compare(Router.stack, expected);
        tryCompare(win.pages, "depth", expected.length);
    }
}
