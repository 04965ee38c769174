import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// Light, dark and follow-the-system on both layouts: the Display menu, the surfaces that change
// colour, no light surface left in the dark theme, and the keyboard focus frame.
Item {
    id: root
    width: 1000
    height: 800
    // As the root window (Main.qml) does: the controls' own surfaces follow the theme.
    Material.theme: UIStateProvider.darkMode ? Material.Dark : Material.Light
    Material.background: UIStateProvider.darkMode ? Theme.surface : undefined
    Material.foreground: UIStateProvider.darkMode ? Theme.text : undefined

TestCase {
    id: testCase
    name: "ThemeViews"
    when: windowShown

    Component { id: workspaceComponent; SplitScreenDesktop { width: 1000; height: 600 } }
    Component { id: tableComponent; SATable { width: 1000; height: 400 } }
    Component { id: booksComponent; BooksScreen { width: 400; height: 800 } }
    Component { id: viewerComponent; WordAnalysisViewer { width: 400; height: 600 } }
    Component { id: versesComponent; SlokamScreen { width: 400; height: 800 } }
    Component { id: dictionaryComponent; DictionaryScreen { width: 400; height: 800 } }

    function _all(item, predicate, out) {
        if (!item)
            return out;
        if (predicate(item))
            out.push(item);
        const kids = [];
        for (let i = 0; item.children && i < item.children.length; ++i)
            kids.push(item.children[i]);
        if (item instanceof Flickable && kids.indexOf(item.contentItem) < 0)
            kids.push(item.contentItem);
        for (let i = 0; i < kids.length; ++i)
            _all(kids[i], predicate, out);
        return out;
    }
    function _isShown(item) {
        for (let p = item; p && p !== root; p = p.parent) {
            if (!p.visible || p.opacity === 0)
                return false;
        }
        return true;
    }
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
    // A table cell that the grid shows now, not one kept aside for reuse (its colour is set anew
    // when it is reused).
    function _inUse(it) {
        const table = it.parent ? it.parent.parent : null;
        if (it.column === undefined || it.row === undefined || !table || !table.itemAtCell)
            return true;
        return table.itemAtCell(Qt.point(it.column, it.row)) === it;
    }
    // Shown rectangles bigger than a dot whose fill is a light, mostly opaque colour (a gradient
    // is drawn instead of the colour).
    function lightSurfaces(root) {
        return _all(root, it => it instanceof Rectangle && !it.gradient && _isShown(it) && _inUse(it)
                    && it.width * it.height > 300
                    && it.color.a > 0.5 && it.color.hslLightness > 0.8, [])
            .map(it => (it.objectName || "") + "@" + (it.parent ? it.parent.objectName || it.parent : "") + " "
                 + it.color);
    }
    function openVerse() {
        TestServer.useSite("graphsite");
        CurrentLocation.currentBook = "Graph";
        CurrentLocation.currentPart = "null";
        CurrentLocation.currentSection = "null";
        CurrentLocation.currentChapter = "1";
        CurrentLocation.currentSlokaNo = "1";
        AnalysisProvider.loadAnalysis("Graph", "null", "null", "1", "1");
        tryCompare(AnalysisProvider, "isLoading", false, 5000);
        verify(AnalysisProvider.hasAnalysis);
    }

    function init() { UIStateProvider.theme = "light"; }
    function cleanup() { UIStateProvider.theme = "system"; }

    function test_darkLeavesNoLightSurface() {
        openVerse();
        GraphProvider.selectedWord = 1;
        UIStateProvider.tableColorOpacity = 1;
        ShlokaProvider.loadShlokas("Graph", "null", "null", "1");
        tryCompare(ShlokaProvider, "isLoading", false, 5000);
        TestServer.setRoute(TestServer.dictionaryPath(), 200, JSON.stringify([
            { "Word": "rAma", "DICT": "Apte", "Meaning": "a name;  of Rama" }]));
        const views = [createTemporaryObject(workspaceComponent, root),
                       createTemporaryObject(tableComponent, root, { y: 600 }),
                       createTemporaryObject(booksComponent, root),
                       createTemporaryObject(viewerComponent, root),
                       createTemporaryObject(versesComponent, root),
                       createTemporaryObject(dictionaryComponent, root, { word: "राम" })];
        tryVerify(() => findChild(views[5], "entryWord") !== null, 5000, "the dictionary's entry");
        for (const view of views)
            waitForRendering(view);
        // The light theme has light surfaces (so the check below can see them at all).
        verify(lightSurfaces(views[1]).length > 0, "light table");
        verify(lightSurfaces(views[3]).length > 0, "light chips");

        UIStateProvider.theme = "dark";
        for (const view of views) {
            waitForRendering(view);
            compare(lightSurfaces(view), []);
        }
        UIStateProvider.tableColorOpacity = 0.5;
    }

    function test_desktopSurfacesChangeColour() {
        openVerse();
        const view = createTemporaryObject(workspaceComponent, root);
        const table = createTemporaryObject(tableComponent, root, { y: 600 });
        waitForRendering(table);
        const appBar = findChild(view, "appBar");
        const headCell = findChild(table, "heading1").parent.parent;
        const rowLabel = findChild(table, "cellText").parent;
        const before = [appBar.background.color, headCell.color, rowLabel.color].map(c => c.toString());
        compare(before, ["#3f51b5", "#90a4ae", "#eeeeee"]);

        UIStateProvider.theme = "dark";
        verify(UIStateProvider.darkMode);
        waitForRendering(table);
        const after = [appBar.background.color, headCell.color, rowLabel.color];
        for (let i = 0; i < after.length; ++i) {
            verify(after[i].toString() !== before[i], "surface " + i);
            verify(after[i].hslLightness < 0.4, "surface " + i + " " + after[i]);
        }
        // The word cells are the mixed dark colours of the row source.
        const wordCell = findChild(table, "analysisGrid").itemAtCell(Qt.point(1, 0));
        verify(wordCell.color.a === 1 && wordCell.color.hslLightness < 0.45, wordCell.color);
    }

    function test_displayMenuChoosesTheTheme() {
        const screen = createTemporaryObject(booksComponent, root);
        waitForRendering(screen);
        const button = findChild(screen, "displayButton");
        verify(button);
        compare(button.menu, null); // made when first opened
        const menu = button.openMenu();
        tryCompare(menu, "opened", true);
        const items = menuItems(menu, {});
        verify(items["theme_light"].checked);

        items["theme_dark"].triggered();
        compare(UIStateProvider.theme, "dark");
        verify(UIStateProvider.darkMode);
        verify(items["theme_dark"].checked);
        verify(!items["theme_light"].checked);
        // The phone's app bar follows.
        verify(screen.header.Material.background.hslLightness < 0.3);

        items["theme_system"].triggered();
        compare(UIStateProvider.theme, "system");
        compare(UIStateProvider.darkMode, false); // the offscreen platform's palette is light
        menu.close();
    }

    function test_focusIsFramed() {
        openVerse();
        const table = createTemporaryObject(tableComponent, root);
        waitForRendering(table);
        GraphProvider.selectedWord = 0;
        const ring = findChild(table, "tableFocusRing");
        const grid = findChild(table, "analysisGrid");
        tryVerify(() => grid.itemAtCell(Qt.point(1, 0)) !== null);
        const mark = findChild(grid.itemAtCell(Qt.point(1, 0)), "selectedWordMark");
        tryVerify(() => mark.visible, 3000, "selected " + GraphProvider.selectedWord + " cell " + mark.parent.column);
        verify(!ring.visible);
        compare(mark.border.width, 1);
        grid.forceActiveFocus(Qt.TabFocusReason);
        verify(ring.visible);
        compare(mark.border.width, 2);
        verify(Qt.colorEqual(mark.border.color, Theme.focusRing));

        // A button reached from the keyboard shows the frame; one clicked with the mouse does not.
        const button = findChild(table, "downloadButton");
        const buttonRing = _all(button, it => it instanceof FocusRing, [])[0];
        verify(!buttonRing.visible);
        button.forceActiveFocus(Qt.TabFocusReason);
        verify(buttonRing.visible);
        grid.forceActiveFocus(Qt.TabFocusReason);
        verify(!buttonRing.visible);
        button.forceActiveFocus(Qt.MouseFocusReason);
        verify(button.activeFocus);
        verify(!buttonRing.visible);

        // The same colour frames focus in the dark theme, where it stands out from the surface.
        UIStateProvider.theme = "dark";
        grid.forceActiveFocus(Qt.TabFocusReason);
        verify(Qt.colorEqual(ring.border.color, Theme.focusRing));
        verify(Theme.focusRing.hslLightness > 0.5);
    }
}
}
