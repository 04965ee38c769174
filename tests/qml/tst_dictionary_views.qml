import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// The dictionary views with the meanings real lexicons hold: markup shown through the safe subset,
// a meaning of megabytes shown in a bounded first part and then all of it, a word typed into the
// view's own field, and the dictionary manager.
TestCase {
    id: testCase
    name: "DictionaryViews"
    when: windowShown
    width: 800
    height: 600

    Component { id: dialogComponent; DictionaryDialog { destroyOnClose: false } }
    // The phone screen's content (the screen itself is shown by the route table in tst_mobile_screens).
    Component {
        id: phoneTabsComponent
        DictionaryTabs { width: 400; height: 600; phoneLayout: true; lookup: DictionaryLookup { word: "x" } }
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
    function named(root, name) { return _all(root, it => it.objectName === name, []); }

    function openDialog(word, body) {
        TestServer.setRoute(TestServer.dictionaryPath(), 200, body);
        const dialog = createTemporaryObject(dialogComponent, testCase, { word: word });
        dialog.open();
        tryVerify(() => dialog.lookup.hasEntries, 10000);
        return dialog;
    }

    function test_markupShownThroughTheSafeSubset() {
        const meaning = "<b>law</b>, duty<br>virtue <img src=\"http://127.0.0.1:1/x.png\"> "
                      + "<a href=\"javascript:alert(1)\">run</a> <a href=\"https://example.org/\">site</a>";
        const dialog = openDialog("dharma", JSON.stringify([{ Word: "dharma", DICT: "D", Meaning: meaning }]));
        const page = findChild(dialog.contentItem, "meaningPage0");
        tryVerify(() => named(page, "entryMeaning").length === 1);
        const shown = named(page, "entryMeaning")[0];
        compare(shown.textFormat, TextEdit.RichText);
        // What the view lays out: emphasis and the break kept, the image and the script link gone.
        const piece = dialog.lookup.entries[0].pieces[0];
        compare(piece, "<b>law</b>, duty<br>virtue  run <a href=\"https://example.org/\">site</a>");
        verify(shown.text.indexOf("img") < 0 && shown.text.indexOf("javascript") < 0, shown.text);
        compare(shown.getText(0, shown.length).replace(/[\u2028\u2029]/g, "\n"), "law, duty\nvirtue  run site");
        dialog.close();
    }

    // A meaning of five megabytes: the page lays out its first part, offers "Show all", and then
    // makes only the pieces in view.
    function test_hugeMeaningShowsAFirstPartThenAll() {
        const sense = "<b>sense</b> of the word, with <i>an example</i> running on and on; ";
        const meaning = sense.repeat(Math.ceil(5000000 / sense.length));
        const dialog = openDialog("w", JSON.stringify([{ Word: "w", DICT: "Big", Meaning: meaning }]));
        const entry = dialog.lookup.entries[0];
        verify(entry.pieces.length > 500, entry.pieces.length);
        verify(entry.firstPieces < 10, entry.firstPieces);
        const page = findChild(dialog.contentItem, "meaningPage0");
        tryCompare(page, "count", entry.firstPieces);
        const showAll = findChild(page, "showAll0");
        tryVerify(() => showAll && showAll.visible);
        verify(showAll.text.indexOf("Show all (" + (entry.pieces.length - entry.firstPieces) + " more parts)") === 0,
               showAll.text);
        // It ends the first part: the reader scrolls down to it.
        page.positionViewAtEnd();
        waitForRendering(page);
        mouseClick(showAll);
        tryCompare(page, "count", entry.pieces.length);
        verify(!showAll.visible);
        // Only the pieces in and near the view exist, however long the meaning.
        waitForRendering(page);
        const made = named(page, "entryMeaning").length + named(page, "entryMeaningPart").length;
        verify(made > 0 && made < 40, made);
        page.positionViewAtEnd();
        waitForRendering(page);
        const last = named(page, "entryMeaningPart");
        verify(last.length > 0 && last.length < 40, last.length);
        dialog.close();
    }

    function test_typedWordIsLookedUpInTheView() {
        const dialog = openDialog("first", JSON.stringify([{ Word: "first", DICT: "D", Meaning: "one" }]));
        TestServer.setRoute(TestServer.dictionaryPath(), 200,
                            JSON.stringify([{ Word: "गम्", DICT: "D", Meaning: "to go" }]));
        const field = findChild(dialog.contentItem, "lookupField");
        field.text = "gam";
        field.forceActiveFocus();
        keyClick(Qt.Key_Return);
        tryCompare(dialog.lookup, "word", "gam");
        tryVerify(() => dialog.lookup.entries.length === 1 && dialog.lookup.entries[0].word === "गम्", 5000);
        const asked = TestServer.requestedTargets().filter(r => r.indexOf(TestServer.dictionaryPath()) === 0);
        verify(asked[asked.length - 1].indexOf("word=gam") > 0, asked[asked.length - 1]);
        dialog.close();
    }

    // A new lookup with more entries than the last: each page has its own place side by side, none
    // drawn over another.
    function test_pagesOfANewLookupSideBySide() {
        const entries = n => JSON.stringify(Array.from({ length: n }, (_, i) => ({ Word: "w", DICT: "D" + i, Meaning: "m" + i })));
        const dialog = openDialog("w", entries(2));
        const swipe = findChild(dialog.contentItem, "dictionaryPages");
        tryCompare(swipe, "count", 2);
        TestServer.setRoute(TestServer.dictionaryPath(), 200, entries(5));
        dialog.lookup.lookUp("v");
        tryVerify(() => !dialog.lookup.isLoading && dialog.lookup.entries.length === 5, 5000);
        tryCompare(swipe, "count", 5);
        waitForRendering(swipe);
        // What is drawn: the pages shown, each in its own place.
        const places = [];
        for (let i = 0; i < 5; ++i) {
            const page = swipe.itemAt(i);
            compare(page.entryIndex, i);
            if (page.visible)
                places.push(page.x);
        }
        compare(places, [0, swipe.width]);
        // A page reached later takes its own place.
        swipe.currentIndex = 4;
        tryCompare(swipe.contentItem, "moving", false);
        tryCompare(swipe.itemAt(4), "visible", true);
        compare(swipe.itemAt(4).x, 4 * swipe.width);
        verify(!swipe.itemAt(0).visible && !swipe.itemAt(2).visible);
        dialog.close();
    }

    function test_managerOpensFromBothLayouts_data() {
        return [ { tag: "dialog", screen: false }, { tag: "phone screen", screen: true } ];
    }
    function test_managerOpensFromBothLayouts(data) {
        TestServer.setRoute(TestServer.dictionaryPath(), 200, "[]");
        let root;
        if (data.screen) {
            root = createTemporaryObject(phoneTabsComponent, testCase.parent); // the test case itself is not shown
        } else {
            root = createTemporaryObject(dialogComponent, testCase, { word: "x" });
            root.open();
            tryCompare(root, "opened", true);
        }
        const tabs = data.screen ? root : root.contentItem;
        const button = findChild(tabs, "dictionariesButton");
        verify(button !== null);
        mouseClick(button);
        const manager = tabs.manager;
        verify(manager !== null);
        tryCompare(manager, "opened", true);
        compare(manager.fullScreen, data.screen);
        const list = findChild(manager.contentItem, "dictionaryList");
        compare(list.count, DictionaryShelf.count);
        verify(findChild(manager.contentItem, "addDictionary").enabled);
        manager.close();
        tryCompare(manager, "opened", false);
        if (!data.screen)
            root.close();
    }
}
