import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core

// The script choice of the Display menu and the texts that follow it, on both layouts.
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

    // Every item of a menu, submenus' items included, by objectName.
    function menuItems(menu, out) {
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i);
            if (!item)
                continue;
            out[item.objectName] = item;
            if (item.subMenu)
                menuItems(item.subMenu, out);
        }
        return out;
    }

    function test_desktopDisplayMenuChangesTheCaptions() {
        const view = createTemporaryObject(workspaceComponent, testCase);
        waitForRendering(view);
        const button = findChild(view, "displayButton");
        verify(button);
        compare(button.menu, null); // made when first opened, not with the window
        const captions = () => named(findChild(view, "captions"), "caption").map(c => c.text);
        compare(captions(), ["भगवद्गीता", "कर्मयोगः"]);

        const menu = button.openMenu();
        tryCompare(menu, "opened", true);
        const items = menuItems(menu, {});
        for (const scheme of Transliterator.schemes)
            verify(items["script_" + scheme.key], scheme.key);
        verify(items["script_devanagari"].checked);
        items["script_iast"].triggered();
        compare(UIStateProvider.script, "iast");
        compare(captions(), ["bhagavadgītā", "karmayogaḥ"]);

        // A change made elsewhere shows in the menu too.
        UIStateProvider.script = "telugu";
        verify(items["script_telugu"].checked);
        verify(!items["script_iast"].checked);
        compare(captions(), ["భగవద్గీతా", "కర్మయోగః"]);

        // The text size, from the same menu.
        items["textLarger"].triggered();
        compare(UIStateProvider.textScale, 1.1);
        items["textReset"].triggered();
        compare(UIStateProvider.textScale, 1.0);
        menu.close();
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
