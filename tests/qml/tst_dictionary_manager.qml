import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// The dictionary manager as a user drives it: dictionaries added through the file chooser's path,
// reordered, switched off and removed, and the dictionary view answering from those that are on,
// in their order.
TestCase {
    id: testCase
    name: "DictionaryManager"
    when: windowShown
    width: 800
    height: 600

    Component {
        id: tabsComponent
        DictionaryTabs { width: 600; height: 500; lookup: DictionaryLookup { word: "dharma" } }
    }

    function initTestCase() {
        TestServer.useEmptyDictionaryShelf();
        compare(DictionaryShelf.count, 0);
    }

    function cleanupTestCase() {
        while (DictionaryShelf.count > 0)
            DictionaryShelf.remove(0);
    }

    function rowNames(list) {
        const names = [];
        for (let i = 0; i < list.count; ++i)
            names.push(findChild(list.itemAtIndex(i), "dictionaryName").text);
        return names;
    }

    // The dictionaries' names of the entries the view shows for its word, looked up afresh.
    function lookedUp(tabs) {
        const lookup = tabs.lookup;
        lookup.lookUp("dharma");
        tryVerify(() => !lookup.isLoading, 5000);
        return lookup.entries.map(entry => entry.dict);
    }

    // What the chooser hands over when the user picks a file.
    function choose(manager, name) {
        const chooser = findChild(manager, "dictionaryChooser");
        verify(chooser !== null);
        chooser.selectedFile = TestServer.dataFile(name);
        chooser.accepted();
        tryCompare(DictionaryShelf, "importing", false, 10000);
        verify(!DictionaryShelf.importFailed, DictionaryShelf.importMessage);
    }

    function test_addReorderSwitchOffRemove() {
        const tabs = createTemporaryObject(tabsComponent, testCase.parent); // the test case itself is not shown
        mouseClick(findChild(tabs, "dictionariesButton"));
        const manager = tabs.manager;
        tryCompare(manager, "opened", true);
        const list = findChild(manager.contentItem, "dictionaryList");

        choose(manager, "lexicon/first.gls");
        compare(findChild(manager.contentItem, "importMessage").text, "2 entries imported, 0 skipped");
        choose(manager, "lexicon/second.gls");
        tryCompare(list, "count", 2);
        compare(rowNames(list), ["First Lexicon", "Second Lexicon"]);
        compare(lookedUp(tabs), ["First Lexicon", "Second Lexicon"]);
        // An alternate spelling of the first file answers too.
        tabs.lookup.lookUp("धर्म");
        tryVerify(() => !tabs.lookup.isLoading, 5000);
        compare(tabs.lookup.entries.length, 2);

        // The second moved up: it answers first.
        mouseClick(findChild(list.itemAtIndex(1), "dictionaryUp"));
        // (the list lays its rows out again at its next polish)
        tryVerify(() => rowNames(list).join() === "Second Lexicon,First Lexicon");
        compare(lookedUp(tabs), ["Second Lexicon", "First Lexicon"]);

        // Switched off: it no longer answers, and stays listed.
        mouseClick(findChild(list.itemAtIndex(0), "dictionaryOn"));
        compare(findChild(list.itemAtIndex(0), "dictionaryOn").checked, false);
        compare(lookedUp(tabs), ["First Lexicon"]);
        // Remembered: the stored list read again keeps the order and the switch.
        DictionaryShelf.reload();
        tryVerify(() => rowNames(list).join() === "Second Lexicon,First Lexicon");
        compare(findChild(list.itemAtIndex(0), "dictionaryOn").checked, false);
        compare(lookedUp(tabs), ["First Lexicon"]);

        // Removed: gone from the list and from the answers; the other stays.
        mouseClick(findChild(list.itemAtIndex(1), "dictionaryRemove"));
        tryCompare(list, "count", 1);
        tryVerify(() => rowNames(list).join() === "Second Lexicon");
        compare(lookedUp(tabs), []);
        verify(!tabs.lookup.hasEntries);
        mouseClick(findChild(list.itemAtIndex(0), "dictionaryOn"));
        compare(lookedUp(tabs), ["Second Lexicon"]);
        manager.close();
    }
}
