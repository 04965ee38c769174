import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// The mobile screens end to end in a narrow window, against the loopback server: books,
// verses, the analysis of a verse word by word, and the dictionary screen.
TestCase {
    id: test
    name: "MobileScreens"
    when: windowShown
    width: 400
    height: 800

    readonly property string dictionaryPath: TestServer.dictionaryPath()
    readonly property string twoEntries: JSON.stringify([
        { "Word": "r&amp;ma", "DICT": "Apte", "Meaning": "messenger;  envoy" },
        { "Word": "rAma", "DICT": "MW", "Meaning": "a &lt;name&gt; -- of Rama" }
    ])

    property var window: null

    Component {
        id: mainComponent
        Main {
            width: 400
            height: 800
        }
    }

    // ---- helpers -------------------------------------------------------------------------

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
    function _isShown(item) {
        if (!item.visible)
            return false;
        for (let p = item; p; p = p.parent) {
            if (!p.visible)
                return false;
        }
        return true;
    }
    // Every shown item with that objectName, in tree order.
    function shown(name, root) {
        return _all(root || window.contentItem, it => it.objectName === name && _isShown(it), []);
    }
    function one(name, root) {
        const found = shown(name, root);
        verify(found.length > 0, "nothing shown named " + name);
        return found[0];
    }
    function currentPage() {
        return window.pages.currentItem;
    }
    function waitForPage(path) {
        tryVerify(() => Router.currentPath === path && window.pages.currentItem
                  && !window.pages.busy, 5000, "page " + path);
    }
    function texts(name, property, root) {
        return shown(name, root).map(it => it[property || "text"]);
    }
    // Expands the entry whose title is `title` on the books screen.
    function expand(objectName, title) {
        let header = null;
        tryVerify(() => {
            const entries = shown(objectName, currentPage()).filter(e => e.title === title);
            header = entries.length > 0 ? one("entryHeader", entries[0]) : null;
            return header !== null;
        }, 5000, "entry " + title);
        mouseClick(header);
        settle();
        return header;
    }
    // Lets the columns and lists place what was just shown before the next tap.
    function settle() {
        waitForItemPolished(currentPage());
        wait(30);
    }
    function chapterCards() {
        return shown("chapterCard", currentPage());
    }

    function openChapter(bookTitle, levels, chapter) {
        waitForPage("/books");
        tryVerify(() => shown("bookEntry", currentPage()).length > 0, 5000, "book list");
        expand("bookEntry", bookTitle);
        if (levels.length > 0) {
            expand("partEntry", levels[0]);
            expand("sectionEntry", levels[1]);
        }
        tryVerify(() => chapterCards().some(c => c.chapterText === chapter));
        mouseClick(chapterCards().find(c => c.chapterText === chapter));
        waitForPage("/slokams");
    }
    function openVerse(chapter, lineOfVerse) {
        openChapter("Gita", [], chapter);
        let card = null;
        tryVerify(() => {
            card = shown("slokaCard", currentPage()).find(
                        c => texts("slokaLine", "text", c).indexOf(lineOfVerse) >= 0) || null;
            return card !== null;
        }, 5000, "verse card");
        mouseClick(card);
        waitForPage("/analysis");
        tryVerify(() => shown("wordChip", currentPage()).length > 0, 5000, "word strip");
    }

    // ---- set-up --------------------------------------------------------------------------

    function init() {
        TestServer.useSite("mobilesite");
        TestServer.clearRequests();
        TestServer.removeRoute("/books/data/books/books.json");
        TestServer.removeRoute("/api/books");
        TestServer.removeRoute("/books/data/books/Gita/slokas.json");
        TestServer.removeRoute("/books/data/books/Gita/analysis.json");
        TestServer.setRoute(dictionaryPath, 200, twoEntries);
        Router.reset();
        // Each test starts with the library folded (the unfolded entries outlive a window).
        PlaceKeeper.unfoldedKeys = [];
        PlaceKeeper.analysisPage = 0;
        window = createTemporaryObject(mainComponent, null);
        verify(window);
        waitForRendering(window.contentItem);
    }

    // ---- tests ---------------------------------------------------------------------------

    function test_narrowStartLandsOnBooksAndBackStaysThere() {
        waitForPage("/books");
        compare(Router.stack, ["/books"]);
        compare(window.pages.depth, 1);
        tryVerify(() => shown("bookEntry", currentPage()).length === 3, 5000);
        compare(texts("bookEntry", "title", currentPage()), ["Gita", "Epic", "Tale"]);
        verify(shown("bookWithoutParts", currentPage()).length === 1);

        verify(!Router.pop());
        wait(50);
        compare(Router.currentPath, "/books");
        compare(window.pages.currentItem.objectName, "booksScreen");

        // The leading book button does nothing.
        const where = () => [CurrentLocation.currentBook, CurrentLocation.currentPart,
                             CurrentLocation.currentSection, CurrentLocation.currentChapter,
                             UIStateProvider.selectedChapter];
        const before = where();
        mouseClick(one("booksIconButton", currentPage()));
        wait(50);
        compare(Router.stack, ["/books"]);
        compare(where(), before);
    }

    function test_chapterTap_data() {
        return [
            { tag: "flattened book", book: "Gita", levels: [], chapter: "2",
              part: "null", section: "null", captions: ["Gita", "2"] },
            { tag: "nested book", book: "Epic", levels: ["Kanda", "Sarga"], chapter: "1",
              part: "Kanda", section: "Sarga", captions: ["Epic", "Kanda", "Sarga", "1"] },
            // One unnamed part with two sections is not flattened: the empty name is stored and
            // gives an empty caption.
            { tag: "unnamed part", book: "Tale", levels: ["Unnamed Part", "Opening"], chapter: "7",
              part: "", section: "Opening", captions: ["Tale", "", "Opening", "7"] }
        ];
    }
    function test_chapterTap(data) {
        openChapter(data.book, data.levels, data.chapter);
        compare(Router.stack, ["/books", "/slokams"]);
        compare([CurrentLocation.currentBook, CurrentLocation.currentPart,
                 CurrentLocation.currentSection, CurrentLocation.currentChapter],
                [data.book, data.part, data.section, data.chapter]);
        compare(UIStateProvider.selectedChapter, data.chapter);
        verify(!UIStateProvider.isRightCollapsed);
        verify(UIStateProvider.isLeftCollapsed);
        compare(texts("locationCaption", "text", one("captionRow", currentPage().header)), data.captions);

        // Back to the books screen, which shows the same location and highlights the chapter.
        mouseClick(one("backButton", currentPage().header));
        waitForPage("/books");
        compare(texts("locationCaption", "text", one("captionRow", currentPage().header)), data.captions);
        const highlighted = chapterCards().filter(c => c.highlighted).map(c => c.chapterText);
        verify(highlighted.length > 0);
        verify(highlighted.every(t => t === data.chapter));
    }

    function test_emptyLevelsHaveTheirOwnText() {
        waitForPage("/books");
        tryVerify(() => shown("bookEntry", currentPage()).length > 0, 5000);
        compare(texts("bookWithoutParts", "visible", currentPage()).length, 1);
        expand("bookEntry", "Epic");
        compare(texts("partEntry", "title", currentPage()), ["Kanda", "Bare"]);
        expand("partEntry", "Bare");
        expand("partEntry", "Kanda");
        compare(texts("sectionEntry", "title", currentPage()), ["Sarga", "Unnamed Section"]);
        expand("sectionEntry", "Unnamed Section");
        const lines = _all(currentPage(), it => _isShown(it) && it.text !== undefined
                           && (it.text === "No sections available." || it.text === "No chapters available."), [])
                          .map(it => it.text);
        compare(lines.sort(), ["No chapters available.", "No sections available."]);
    }

    function test_verseShowsLinesStripAndPages() {
        openVerse("1", "samavetA yuyutsavaH");
        const screen = currentPage();
        compare(CurrentLocation.currentSlokaNo, "1");
        compare(UIStateProvider.selectedSlokaNo, "1");
        compare(texts("verseLine", "text", screen), ["dharmakSetre kurukSetre", "samavetA yuyutsavaH"]);

        // Chips: the word or "N/A"; "#" optional; an unreadable colour is white with a grey frame.
        const chips = shown("wordChip", screen);
        compare(chips.map(c => c.wordText), ["rAma dUta/ka", "second", "N/A"]);
        verify(Qt.colorEqual(chips[0].fillColor, "#ffff0000"));
        verify(Qt.colorEqual(chips[1].fillColor, "#ff00ff00"));
        verify(Qt.colorEqual(chips[2].fillColor, "white"));
        compare(chips.map(c => c.outlined), [true, false, false]);

        const lines = texts("attributeLine", "text", screen);
        compare(lines.length, 13);
        compare(lines[0], "Anvaya No: 1.1");
        compare(lines[1], "Poem: ");
        compare(lines[3], "Morph Analysis: -");
        compare(lines[12], "English Meaning: messenger of Rama");
        compare(one("wordLink", screen).word, "rAma dUta/ka");

        // Another chip: its numbers in all their digits (2^53 + 1 too), missing keys as "-", no
        // link without a word.
        mouseClick(chips[1]);
        tryCompare(shown("attributeLine", screen)[0], "text", "Anvaya No: 2");
        compare(texts("attributeLine", "text", screen)[1], "Poem: -");
        compare(texts("attributeLine", "text", screen)[9], "sarvanAma: 9007199254740993");
        compare(shown("wordChip", screen).map(c => c.outlined), [false, true, false]);
        mouseClick(shown("wordChip", screen)[2]);
        tryVerify(() => shown("wordLink", screen).length === 0);
        compare(one("wordMissing", screen).text, "N/A");

        // The bottom navigation and the pages follow each other.
        const pages = one("analysisPages", screen);
        const nav = one("bottomNavigation", screen);
        mouseClick(one("navigationItem1", screen));
        compare(pages.currentIndex, 1);
        compare(pages.contentItem.contentX, pages.contentItem.width); // a jump, not a slide
        compare(nav.currentIndex, 1);
        compare(screen.selectedTabIndex, 1);
        tryVerify(() => shown("graphPage", screen).length === 1
                  && _all(screen, it => it.text === "No relations to draw for this verse" && _isShown(it), []).length === 1);
        mouseDrag(pages, 40, pages.height / 2, pages.width - 80, 0);
        tryCompare(pages, "currentIndex", 0);
        compare(nav.currentIndex, 0);
        compare(screen.selectedTabIndex, 0);
    }

    function test_verseWithOneWordOrNone_data() {
        return [
            { tag: "one word", chapter: "1", line: "AcAryam upasaMgamya", chips: ["dRSTvA"] },
            { tag: "no words", chapter: "2", line: "other chapter", chips: [] }
        ];
    }
    function test_verseWithOneWordOrNone(data) {
        openChapter("Gita", [], data.chapter);
        let card = null;
        tryVerify(() => {
            card = shown("slokaCard", currentPage()).find(
                        c => texts("slokaLine", "text", c).indexOf(data.line) >= 0) || null;
            return card !== null;
        }, 5000, "verse card");
        mouseClick(card);
        waitForPage("/analysis");
        const screen = currentPage();
        tryVerify(() => !AnalysisProvider.isLoading && !ShlokaProvider.isLoading
                  && shown("pageSpinner", screen).length === 0, 5000, "analysis loaded");
        wait(100);
        compare(texts("wordChip", "wordText", screen), data.chips);
        if (data.chips.length > 0) {
            compare(shown("wordChip", screen).map(c => c.outlined), [true]);
        } else {
            // No analysis: the verse's words stand as chips that open the dictionary, instead of a spinner.
            compare((AnalysisProvider.analysis || []).length, 0);
            compare(one("verseWordsHeading", screen).text, "This verse has no analysis: choose a word to look it up.");
            verify(shown("verseWord0", screen).length === 1);
            compare(_all(screen, it => it instanceof BusyIndicator && _isShown(it) && it.running, []).length, 0);
        }
    }

    function test_wordReachesDictionaryUnchangedAndCopies() {
        openVerse("1", "samavetA yuyutsavaH");
        mouseClick(one("wordLink", currentPage()));
        waitForPage("/dictionary/rAma%20dUta%2Fka");
        const screen = currentPage();
        compare(screen.word, "rAma dUta/ka");
        compare(one("appBarTitle", screen.header).text, "Dictionary: \"rAma dUta/ka\"");
        verify(shown("backButton", screen.header).length === 1);

        tryVerify(() => shown("dictionaryTab1", screen).length === 1, 5000, "entry tabs");
        // The first tab is marked as the selected one at once.
        tryCompare(one("dictionaryTab0", screen), "checked", true);
        compare(one("dictionaryTab1", screen).checked, false);
        const asked = TestServer.requestedTargets().filter(t => t.indexOf(dictionaryPath) === 0);
        compare(asked.length, 1);
        verify(asked[0].endsWith("word=rAma%20dUta%2Fka"), asked[0]);

        mouseClick(one("dictionaryTab1", screen));
        // Once the second page has slid in, its own "Copy".
        tryVerify(() => {
            const button = shown("copyButton1", screen)[0];
            if (!button)
                return false;
            const x = button.mapToItem(screen, 0, 0).x;
            return x > 0 && x + button.width <= screen.width;
        });
        wait(300);
        mouseClick(one("copyButton1", screen));
        compare(TestServer.clipboardText(), "Dictionary: MW\nMeaning: a <name> -- of Rama");
        tryVerify(() => _all(window.contentItem, it => it.text === "Copied to clipboard!" && _isShown(it), []).length > 0);

        // Back returns to the same word.
        mouseClick(one("backButton", screen.header));
        waitForPage("/analysis");
        compare(one("wordLink", currentPage()).word, "rAma dUta/ka");
    }

    function test_backWhileLookupRunsRaisesNothing() {
        failOnWarning(/./);
        TestServer.setRoute(dictionaryPath, 200, twoEntries, 600);
        openVerse("1", "samavetA yuyutsavaH");
        const analysis = currentPage();
        mouseClick(one("wordLink", analysis));
        waitForPage("/dictionary/rAma%20dUta%2Fka");
        tryVerify(() => shown("dictionarySpinner", currentPage()).length === 1, 2000);
        mouseClick(one("backButton", currentPage().header));
        waitForPage("/analysis");
        verify(currentPage() === analysis);
        wait(900); // the late answer arrives and is dropped
        compare(Router.stack, ["/books", "/slokams", "/analysis"]);
        compare(one("wordLink", analysis).word, "rAma dUta/ka");
    }

    function test_dictionaryByItsPathOffersTheLibrary() {
        waitForPage("/books");
        Router.go("/dictionary/" + encodeURIComponent("धर्म"));
        waitForPage("/dictionary/" + encodeURIComponent("धर्म"));
        compare(currentPage().word, "धर्म");
        verify(shown("backButton", currentPage().header).length === 0);
        mouseClick(one("homeButton", currentPage().header));
        waitForPage("/books");
        compare(Router.stack, ["/books"]);
    }

    function test_narrowWindowsKeepTapTargets_data() {
        return [{ tag: "360x640", w: 360, h: 640 }, { tag: "400x800", w: 400, h: 800 }];
    }
    function test_narrowWindowsKeepTapTargets(data) {
        window.width = data.w;
        window.height = data.h;
        openVerse("1", "samavetA yuyutsavaH");
        const screen = currentPage();
        const targets = [one("backButton", screen.header), one("navigationItem0", screen),
                         one("navigationItem1", screen), one("wordLink", screen)].concat(shown("wordChip", screen));
        for (const t of targets) {
            verify(t.width >= 40 && t.height >= 40, t.objectName + " " + t.width + "x" + t.height);
            const left = t.mapToItem(window.contentItem, 0, 0).x;
            verify(left >= 0, t.objectName + " starts off screen");
        }
        // The attribute lines wrap inside the window instead of running off it.
        for (const line of shown("attributeLine", screen))
            verify(line.mapToItem(window.contentItem, line.width, 0).x <= data.w, line.text);
    }

    function test_failuresShowTheirText() {
        TestServer.setRoute("/books/data/books/books.json", 500, "");
        TestServer.setRoute("/api/books", 500, "");
        waitForPage("/books");
        Router.go("/books"); // a fresh books screen loads again after its first frame
        tryVerify(() => BookProvider.hasError && !BookProvider.isLoading, 5000);
        // The books screen shows the failure text alone.
        compare(one("booksMessage", currentPage()).text, BookProvider.errorMessage);
        verify(BookProvider.errorMessage.length > 0);
        verify(!BookProvider.errorMessage.startsWith("Error: "));

        // "Try again" loads the books again.
        TestServer.removeRoute("/books/data/books/books.json");
        mouseClick(one("booksRetry", currentPage()));
        tryVerify(() => shown("bookEntry", currentPage()).length === 3, 5000);
        compare(shown("booksRetry", currentPage()).length, 0);

        // The verses screen puts "Error: " in front of it; "Try again" loads the chapter again.
        CurrentLocation.currentBook = "Gita";
        CurrentLocation.currentPart = "null";
        CurrentLocation.currentSection = "null";
        CurrentLocation.currentChapter = "1";
        TestServer.setRoute("/books/data/books/Gita/slokas.json", 500, "");
        Router.push("/slokams");
        waitForPage("/slokams");
        tryVerify(() => ShlokaProvider.hasError && !ShlokaProvider.isLoading, 5000);
        compare(one("slokasMessage", currentPage()).text, "Error: " + ShlokaProvider.errorMessage);
        TestServer.removeRoute("/books/data/books/Gita/slokas.json");
        mouseClick(one("slokasRetry", currentPage()));
        tryVerify(() => shown("slokaCard", currentPage()).length === 2, 5000);
    }

    // The verse list and the book tree stay as they were (place, unfolded entries) while the
    // analysis screen covers them.
    function test_listsKeepTheirPlaceUnderAnotherScreen() {
        const many = [];
        for (let i = 1; i <= 40; ++i)
            many.push({ chaptno: "1", slokano: String(i), spart: "verse " + i + "#second line " + i });
        TestServer.setRoute("/books/data/books/Gita/slokas.json", 200, JSON.stringify(many));
        openChapter("Gita", [], "1");
        const verses = currentPage();
        const list = one("slokaList", verses);
        tryCompare(list, "count", 40, 5000);
        list.positionViewAtIndex(20, ListView.Beginning);
        waitForRendering(list);
        // The first verse at the top of the view (the point may fall between two cards).
        const topIndex = () => {
            for (let dy = 2; dy < 80; dy += 4) {
                const i = list.indexAt(list.width / 2, list.contentY + dy);
                if (i >= 0)
                    return i;
            }
            return -1;
        };
        const place = topIndex();
        compare(place, 20);
        mouseClick(shown("slokaCard", verses).find(c => c.slokano === "21"));
        waitForPage("/analysis");
        compare(list.count, 40);
        const books = _all(window.pages.get(0), it => it.objectName === "bookList", [])[0];
        verify(books.count > 0, "the covered book list was emptied");
        mouseClick(one("backButton", currentPage().header));
        waitForPage("/slokams");
        verify(currentPage() === verses);
        compare(list.count, 40);
        compare(topIndex(), place);
        // The book tree under both keeps its unfolded book.
        mouseClick(one("backButton", currentPage().header));
        waitForPage("/books");
        verify(chapterCards().length > 0);
    }

    // An absent choice is not an empty one: a chapter and a verse with empty identifiers are not
    // marked before they are chosen. (Named to run first, while nothing is chosen in this file.)
    function test_aEmptyIdentifiersAreNotChosenBeforehand() {
        TestServer.setRoute("/books/data/books/books.json", 200, JSON.stringify([
            { book: "Blank", part1: [{ part: "", part2: [{ part: "", chapters: ["", "2"] }] }] }]));
        TestServer.setRoute("/books/data/books/Blank/slokas.json", 200, JSON.stringify([
            { chaptno: "2", slokano: "", spart: "empty number" }, { chaptno: "2", slokano: "5", spart: "five" }]));
        waitForPage("/books");
        Router.go("/books"); // loads the served books
        waitForPage("/books");
        expand("bookEntry", "Blank");
        compare(UIStateProvider.hasSelectedChapter, false);
        compare(chapterCards().map(c => c.highlighted), [false, false]);
        mouseClick(chapterCards().find(c => c.chapterText === "2"));
        waitForPage("/slokams");
        tryVerify(() => shown("slokaCard", currentPage()).length === 2, 5000);
        compare(UIStateProvider.hasSelectedSlokaNo, false);
        const selected = shown("slokaCard", currentPage()).map(c => c.parent.parent.selected);
        compare(selected, [false, false]);
        TestServer.removeRoute("/books/data/books/books.json");
        TestServer.removeRoute("/books/data/books/Blank/slokas.json");
    }

    // A verse whose analysis fails to load is not shown with the words of the verse before.
    function test_failedAnalysisIsNotAnotherVersesWords() {
        openVerse("1", "samavetA yuyutsavaH");
        mouseClick(one("backButton", currentPage().header));
        waitForPage("/slokams");
        TestServer.setRoute("/books/data/books/Gita/analysis.json", 500, "");
        const card = shown("slokaCard", currentPage()).find(
                    c => texts("slokaLine", "text", c).indexOf("AcAryam upasaMgamya") >= 0);
        mouseClick(card);
        waitForPage("/analysis");
        tryVerify(() => !AnalysisProvider.isLoading && shown("analysisFailed", currentPage()).length === 1, 5000);
        verify(AnalysisProvider.hasAnalysis); // the holder keeps verse 1's words ...
        compare(shown("wordChip", currentPage()).length, 0); // ... and they are not shown as verse 2's
        verify(one("analysisFailed", currentPage()).text.startsWith(
                   "The analysis of Gita 1.2 could not be loaded\nError: "), one("analysisFailed", currentPage()).text);
        // Once the file is there, "Try again" shows the verse's words.
        TestServer.removeRoute("/books/data/books/Gita/analysis.json");
        mouseClick(one("analysisRetry", currentPage()));
        tryVerify(() => !AnalysisProvider.isLoading && shown("wordChip", currentPage()).length > 0, 5000);
    }
}
