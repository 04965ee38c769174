import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// Search on both layouts, against the loopback server serving qmlsite and its index: typing finds
// words after a short pause, the word is marked in its line, and choosing a result opens that verse
// as the tree and the verse list would.
TestCase {
    id: test
    name: "SearchViews"
    when: windowShown

    Component {
        id: desktopComponent
        Main {}
    }
    Component {
        id: mobileComponent
        Main {
            width: 400
            height: 800
        }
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
    function named(root, name) {
        return _all(root, it => it.objectName === name, []);
    }
    function one(root, name) {
        let found = [];
        tryVerify(() => (found = named(root, name)).length > 0, 5000, "nothing named " + name);
        return found[0];
    }
    function type(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i]);
    }
    function hits(panel) {
        return named(panel, "searchHit").filter(h => h.visible);
    }

    function initTestCase() {
        verify(TestServer.serveSearchIndex(), "the index tool ran");
    }
    function init() {
        TestServer.clearRequests();
        Router.reset();
    }

    function test_1_desktopSearchOpensTheVerse() {
        const win = createTemporaryObject(desktopComponent, null);
        tryVerify(() => win.visible && win.width === 1280);
        mouseClick(one(win.contentItem, "searchButton"));
        const popup = one(win.Overlay.overlay, "searchPanel");
        const field = one(popup, "searchField");
        tryVerify(() => field.activeFocus && field.enabled);

        // Harvard-Kyoto typed letter by letter: one search once typing pauses.
        type("dharmakS");
        compare(hits(popup).length, 0, "nothing before the pause");
        tryVerify(() => hits(popup).length === 1, 3000);
        const hit = hits(popup)[0];
        compare(one(hit, "hitPlace").text, "Gita · 1.1");
        compare(one(hit, "hitBefore").text, "");
        compare(one(hit, "hitMatch").text, "धर्मक्षेत्रे");
        verify(one(hit, "hitMatch").font.bold);
        compare(one(hit, "hitAfter").text, " कुरुक्षेत्रे।");

        mouseClick(hit);
        tryCompare(CurrentLocation, "currentSlokaNo", "1");
        compare([CurrentLocation.currentBook, CurrentLocation.currentPart, CurrentLocation.currentSection,
                 CurrentLocation.currentChapter], ["Gita", "null", "null", "1"]);
        compare(UIStateProvider.selectedChapter, "1");
        compare(UIStateProvider.selectedSlokaNo, "1");
        tryVerify(() => AnalysisProvider.hasAnalysis, 5000, "the verse's analysis loaded");
        verify(TestServer.requestedPaths().indexOf("/books/data/books/Gita/slokas.json") >= 0);
        verify(TestServer.requestedPaths().indexOf("/books/data/books/Gita/analysis.json") >= 0);
        tryVerify(() => !popup.visible);
    }

    function test_2_stemFormsAndNamedLevels() {
        const win = createTemporaryObject(desktopComponent, null);
        tryVerify(() => win.visible);
        mouseClick(one(win.contentItem, "searchButton"));
        const popup = one(win.Overlay.overlay, "searchPanel");
        tryVerify(() => one(popup, "searchField").activeFocus);

        // "kuru" is a stem, not a word: by word only the prefix of कुरुक्षेत्रे is found.
        compare(one(popup, "searchField").text, "dharmakS");
        keyClick(Qt.Key_A, Qt.ControlModifier);
        type("kuru");
        tryVerify(() => hits(popup).length === 1 && one(hits(popup)[0], "hitMatch").text === "कुरुक्षेत्रे", 3000);
        mouseClick(one(popup, "stemSwitch"));
        tryVerify(() => hits(popup).length === 1 && one(hits(popup)[0], "hitWord").text === "कुरु — engl2", 3000);

        // A query that finds nothing says so.
        mouseClick(one(popup, "stemSwitch"));
        mouseClick(one(popup, "searchField"));
        keyClick(Qt.Key_A, Qt.ControlModifier);
        type("\"epic OR two\"");
        tryCompare(one(popup, "searchMessage"), "text", "No verse found.", 3000);

        keyClick(Qt.Key_A, Qt.ControlModifier);
        type("epic");
        // Both verses of the Epic hold the word, in library order.
        tryVerify(() => hits(popup).length === 2, 3000);
        compare(one(hits(popup)[0], "hitPlace").text, "Epic › Kanda › Sarga 1 · 1.1");
        mouseClick(hits(popup)[0]);
        tryCompare(CurrentLocation, "currentSlokaNo", "1");
        compare([CurrentLocation.currentBook, CurrentLocation.currentPart, CurrentLocation.currentSection,
                 CurrentLocation.currentChapter], ["Epic", "Kanda", "Sarga 1", "1"]);
    }

    function test_3_phoneSearchActionOpensTheVerse() {
        const win = createTemporaryObject(mobileComponent, null);
        tryVerify(() => Router.currentPath === "/books" && win.pages.currentItem && !win.pages.busy, 5000);
        mouseClick(one(win.pages.currentItem.header, "searchAction"));
        const page = one(win.Overlay.overlay, "searchPanel");
        tryVerify(() => one(page, "searchField").activeFocus);
        // The panel shows the query of the last search, made on the other layout.
        compare(one(page, "searchField").text, "epic");
        keyClick(Qt.Key_A, Qt.ControlModifier);
        type("kuruk");
        tryVerify(() => hits(page).length === 1 && one(hits(page)[0], "hitMatch").text === "कुरुक्षेत्रे", 3000);
        mouseClick(hits(page)[0]);
        tryVerify(() => Router.currentPath === "/analysis" && !win.pages.busy, 5000);
        compare(Router.stack, ["/books", "/slokams", "/analysis"]);
        compare([CurrentLocation.currentBook, CurrentLocation.currentPart, CurrentLocation.currentSection,
                 CurrentLocation.currentChapter, CurrentLocation.currentSlokaNo], ["Gita", "null", "null", "1", "1"]);
        tryVerify(() => AnalysisProvider.hasAnalysis, 5000);
    }
}
