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

    function test_verticalTextKeepsSpacesAsEmptyLines() {
        const view = createTemporaryObject(verticalText, testCase, { text: "AB C", width: 40 });
        const lines = [];
        for (let i = 0; i < view.children.length; ++i)
            if (view.children[i].text !== undefined)
                lines.push(view.children[i].text);
        compare(lines, ["A", "B", "\u00a0", "C"]);
        compare(view.children[0].font.pixelSize, 24);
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
        // A window of exactly 800 gets the mobile screens: the root page is replaced by the books.
        win.width = 800;
        tryCompare(Router, "currentPath", "/books", 3000);
        compare(Router.stack, ["/books"]);
        compare(win.pages.depth, 1);
    }
}
