import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// Content and service texts are shown exactly as written on every surface of both layouts: a
// site whose names, verse lines, words and dictionary answers hold markup (bold tags and an image
// that points back at the loopback server) is walked from the library to the dictionary, and no
// surface may style the text or make the reader ask for the image. The functions run in order.
TestCase {
    id: testCase
    name: "PlainText"
    when: windowShown

    readonly property string image: "<img src='" + TestServer.baseUrl + "/p.png'>"
    readonly property string book: image + " <b>Gita</b>"
    readonly property string chapter: "<i>1</i>"
    readonly property string line: image + " <b>line</b>"
    readonly property string word: "<b>w</b>"
    readonly property string head: "<b>m</b>"
    readonly property string value: image + "<i>a</i>"
    readonly property string dict: image + "<b>Apte</b>"
    readonly property string folder: "/books/data/books/" + book

    property var win: null

    Component {
        id: desktopComponent
        Main {}
    }
    Component {
        id: dialogComponent
        DictionaryDialog {}
    }
    Component {
        id: mobileComponent
        Main {
            width: 400
            height: 800
        }
    }

    function serveMarkupSite() {
        TestServer.setRoute("/books/data/books/books.json", 200, JSON.stringify([
            { book: book, part1: [{ part: "", part2: [{ part: "", chapters: [chapter] }] }] }]));
        TestServer.setRoute(folder + "/slokas.json", 200, JSON.stringify([
            { chaptno: chapter, slokano: "1", spart: line + "#<u>two</u>" },
            { chaptno: chapter, slokano: "2", spart: "<b>second</b>" }]));
        TestServer.setRoute(folder + "/analysis.json", 200, JSON.stringify([
            { chaptno: chapter, slokano: "1", word: word, bgcolor: "#FFE0B2", anvaya_no: value,
              morph_in_context: head + "{x}" }]));
        TestServer.setRoute(TestServer.dictionaryPath(), 200, JSON.stringify([
            { Word: word, DICT: dict, Meaning: image + " <b>meaning</b>" }]));
    }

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
    // Every item named `name` in the window and its overlay, shown or not.
    function named(name) {
        const pick = it => it.objectName === name;
        return _all(win.contentItem, pick, []).concat(_all(win.Overlay.overlay, pick, []));
    }
    function waitFor(name) {
        tryVerify(() => named(name).length > 0, 5000, "no item " + name);
        return named(name)[0];
    }
    // The first shown item named `name`, once there is one and no holder is loading.
    function waitShown(name) {
        tryVerify(() => !BookProvider.isLoading && !ShlokaProvider.isLoading && !AnalysisProvider.isLoading
                  && !win.pages.busy && named(name).some(it => it.visible), 5000, "nothing shown named " + name);
        const found = named(name).filter(it => it.visible)[0];
        waitForRendering(found);
        return found;
    }
    // Each item named `name` draws plain text, and one of them shows `text` as written.
    function checkSurface(name, text) {
        tryVerify(() => named(name).some(it => it.text === text), 5000,
                  name + " never showed " + text + " but " + named(name).map(it => it.text));
        for (const it of named(name))
            compare(it.textFormat, Text.PlainText, name + " \"" + it.text + "\"");
    }
    function fail(kind) {
        switch (kind) {
        case "books":
            TestServer.setRoute("/books/data/books/books.json", 500, "");
            BookProvider.loadBooks();
            break;
        case "verses":
            TestServer.setRoute(folder + "/slokas.json", 500, "");
            ShlokaProvider.loadShlokas(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                       CurrentLocation.currentSection, CurrentLocation.currentChapter);
            break;
        case "analysis": // another verse, so the one held is not the chosen one's
            TestServer.setRoute(folder + "/analysis.json", 500, "");
            CurrentLocation.currentSlokaNo = "2";
            UIStateProvider.selectSloka("2");
            AnalysisProvider.loadAnalysis(CurrentLocation.currentBook, CurrentLocation.currentPart,
                                          CurrentLocation.currentSection, CurrentLocation.currentChapter,
                                          CurrentLocation.currentSlokaNo);
            break;
        }
    }

    // A failing row leaves the site as it was for the next.
    function cleanup() {
        serveMarkupSite();
    }

    function initTestCase() {
        serveMarkupSite();
        TestServer.clearRequests();
    }
    function cleanupTestCase() {
        if (win)
            win.destroy();
    }

    // ---- desktop ----------------------------------------------------------------------

    function test_1_desktopRoad() {
        win = desktopComponent.createObject(null);
        tryVerify(() => win.visible && win.width === 1280);
        tryCompare(BookProvider, "hasBooks", true, 5000);
        mouseClick(waitFor("treeRow_book_" + book));
        mouseClick(waitFor("treeRow_chapter_" + chapter));
        tryCompare(ShlokaProvider, "hasShlokas", true, 5000);
        mouseClick(waitFor("verse_1"));
        tryCompare(AnalysisProvider, "hasAnalysis", true, 5000);
        const grid = waitFor("analysisGrid");
        grid.positionViewAtCell(Qt.point(1, UIStateProvider.visibleColumns.indexOf("morph_in_context")),
                                TableView.Contain);
        waitForRendering(grid);
        mouseClick(waitShown("dictionaryLink"));
        tryVerify(() => named("tabLabel").length > 0, 5000, "dictionary tabs");
        waitForRendering(win.contentItem);
    }

    function test_2_desktopSurfaces_data() {
        return [
            { tag: "book in the tree", name: "treeTitle", text: book },
            { tag: "chapter in the tree", name: "treeTitle", text: chapter },
            { tag: "verse list line", name: "verseLine", text: line },
            { tag: "verse header line", name: "headerLine", text: line },
            { tag: "location caption", name: "caption", text: book },
            { tag: "table heading", name: "heading1", text: word },
            { tag: "table cell", name: "cellText", text: value },
            { tag: "dictionary link", name: "linkHeadText", text: head },
            { tag: "dialog title", name: "dictionaryTitle", text: "Dictionary for \"" + head + "\"" },
            { tag: "dictionary tab", name: "tabLabel", text: dict },
            { tag: "dictionary entry word", name: "entryWord", text: word },
        ];
    }
    function test_2_desktopSurfaces(data) {
        checkSurface(data.name, data.text);
    }

    function test_3_desktopFailures_data() {
        return [
            { tag: "books", kind: "books", name: "booksError", prefix: "Error: " },
            { tag: "verses", kind: "verses", name: "versesError", prefix: "Error: " },
            { tag: "analysis", kind: "analysis", name: "analysisFailed",
              prefix: "The analysis of " },
        ];
    }
    function test_3_desktopFailures(data) {
        UIStateProvider.isRightCollapsed = false;
        UIStateProvider.isLeftCollapsed = false;
        waitFor("leftMenu").refresh();
        fail(data.kind);
        tryVerify(() => named(data.name).some(it => it.visible), 5000, data.name);
        for (const it of named(data.name)) {
            verify(it.text.startsWith(data.prefix), it.text);
            compare(it.textFormat, Text.PlainText);
        }
        serveMarkupSite();
    }

    function test_4_dictionaryFailure() {
        TestServer.setRoute(TestServer.dictionaryPath(), 500, "<b>down</b>");
        const dialog = dialogComponent.createObject(win.contentItem, { word: "x" });
        dialog.open();
        tryVerify(() => named("dictionaryError").some(it => it.visible), 5000);
        compare(named("dictionaryError").filter(it => it.visible)[0].textFormat, Text.PlainText);
        dialog.close();
        serveMarkupSite();
    }

    // ---- mobile -----------------------------------------------------------------------

    function test_5_mobileRoad() {
        for (const close of named("dictionaryClose").filter(it => it.visible))
            mouseClick(close);
        wait(400); // closed dialogs go away
        win.destroy();
        win = null;
        wait(50);
        Router.reset();
        BookProvider.loadBooks();
        tryCompare(BookProvider, "hasBooks", true, 5000);
        win = mobileComponent.createObject(null);
        tryVerify(() => Router.currentPath === "/books" && win.pages.currentItem && !win.pages.busy, 5000);
        mouseClick(waitShown("entryHeader"));
        mouseClick(waitShown("chapterCard"));
        tryVerify(() => Router.currentPath === "/slokams", 5000);
        mouseClick(waitShown("slokaCard"));
        tryVerify(() => Router.currentPath === "/analysis", 5000);
        mouseClick(waitShown("wordLink"));
        tryVerify(() => Router.currentPath.startsWith("/dictionary/") && !win.pages.busy, 5000);
        tryVerify(() => named("tabLabel").some(it => it.visible), 5000, "dictionary tabs");
        waitForRendering(win.contentItem);
    }

    function test_6_mobileSurfaces_data() {
        return [
            { tag: "book entry", name: "entryTitle", text: book },
            { tag: "chapter card", name: "chapterTitle", text: chapter },
            { tag: "verse card line", name: "slokaLine", text: line },
            { tag: "analysis screen line", name: "verseLine", text: line },
            { tag: "location caption", name: "captionText", text: book },
            { tag: "word chip", name: "chipText", text: word },
            { tag: "word link", name: "wordLinkText", text: word },
            { tag: "attribute line", name: "attributeLine", text: "Anvaya No: " + value },
            { tag: "dictionary title", name: "appBarTitle", text: "Dictionary: \"" + word + "\"" },
            { tag: "dictionary tab", name: "tabLabel", text: dict },
            { tag: "dictionary entry word", name: "entryWord", text: word },
        ];
    }
    function test_6_mobileSurfaces(data) {
        checkSurface(data.name, data.text);
    }

    function test_7_mobileFailures_data() {
        return [
            { tag: "books", kind: "books", name: "booksMessage" },
            { tag: "verses", kind: "verses", name: "slokasMessage" },
            { tag: "analysis", kind: "analysis", name: "analysisFailed" },
        ];
    }
    function test_7_mobileFailures(data) {
        fail(data.kind);
        tryVerify(() => named(data.name).length > 0 && !BookProvider.isLoading && !ShlokaProvider.isLoading
                  && !AnalysisProvider.isLoading, 5000, data.name);
        for (const it of named(data.name))
            compare(it.textFormat, Text.PlainText, it.text);
        serveMarkupSite();
    }

    // Nothing drawn above asked for the image named in the content.
    function test_8_noRequestForMarkup() {
        const asked = TestServer.requestedPaths();
        verify(asked.length > 0);
        compare(asked.filter(p => p === "/p.png"), []);
    }
}
