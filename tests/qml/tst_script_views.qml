import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core

// The script chooser and the texts that follow it, on both layouts.
TestCase {
    id: testCase
    name: "ScriptViews"
    when: windowShown
    width: 1000
    height: 600

    Component { id: workspaceComponent; SplitScreenDesktop { width: 1000; height: 600 } }
    Component { id: captionsComponent; BookChapterSlokamNames { width: 400 } }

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

    function init() {
        UIStateProvider.script = "devanagari";
        CurrentLocation.currentBook = "भगवद्गीता";
        CurrentLocation.currentPart = "null";
        CurrentLocation.currentSection = "null";
        CurrentLocation.currentChapter = "कर्मयोगः";
    }
    function cleanup() { UIStateProvider.script = "devanagari"; }

    function choose(chooser, key) {
        const index = chooser.indexOfValue(key);
        verify(index >= 0, key);
        chooser.activated(index); // as a choice in the list does, after it moves currentIndex
    }

    function test_desktopChooserChangesTheCaptions() {
        const view = createTemporaryObject(workspaceComponent, testCase);
        waitForRendering(view);
        const chooser = findChild(view, "scriptChooser");
        verify(chooser);
        compare(chooser.currentText, "Devanagari");
        compare(chooser.count, Transliterator.schemes.length);
        const captions = () => named(findChild(view, "captions"), "caption").map(c => c.text);
        compare(captions(), ["भगवद्गीता", "कर्मयोगः"]);

        choose(chooser, "iast");
        compare(UIStateProvider.script, "iast");
        compare(captions(), ["bhagavadgītā", "karmayogaḥ"]);

        // A change made elsewhere shows in the chooser too.
        UIStateProvider.script = "telugu";
        compare(chooser.currentText, "Telugu");
        compare(captions(), ["భగవద్గీతా", "కర్మయోగః"]);
    }

    function test_mobileCaptionsFollowTheScript() {
        const row = createTemporaryObject(captionsComponent, testCase);
        row.display();
        const texts = () => named(row, "locationCaption").map(c => c.text);
        compare(texts(), ["भगवद्गीता", "कर्मयोगः"]);
        UIStateProvider.script = "hk";
        compare(texts(), ["bhagavadgItA", "karmayogaH"]);
        // What is stored stays in Devanagari.
        compare(CurrentLocation.currentBook, "भगवद्गीता");
    }
}
