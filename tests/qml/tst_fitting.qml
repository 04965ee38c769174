import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// What must fit at every size and text size: captions with room are whole, the app bar's title
// never stands under a button, dictionary tabs stay inside their view, the phone's analysis shows
// the word's lines, and the layout follows the width the pages really get.
TestCase {
    id: testCase
    name: "Fitting"
    when: windowShown
    width: 1300
    height: 800

    Component { id: captionsComponent; BookChapterSlokamNames {} }
    Component { id: workspaceComponent; SplitScreenDesktop {} }
    Component {
        id: tabsComponent
        DictionaryTabs {
            width: 360
            height: 400
            lookup: DictionaryLookup { }
        }
    }
    Component { id: mainComponent; Main {} }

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
        for (let p = item; p; p = p.parent) {
            if (!p.visible)
                return false;
        }
        return true;
    }
    function shown(root, name) { return _all(root, it => it.objectName === name && _isShown(it), []); }
    function one(root, name) {
        const found = shown(root, name);
        verify(found.length > 0, "nothing shown named " + name);
        return found[0];
    }
    function rectIn(item, target) {
        const p = item.mapToItem(target, 0, 0);
        return { x: p.x, y: p.y, w: item.width, h: item.height };
    }
    function overlaps(a, b) {
        return a.x < b.x + b.w - 0.5 && b.x < a.x + a.w - 0.5 && a.y < b.y + b.h - 0.5 && b.y < a.y + a.h - 0.5;
    }

    function cleanup() {
        UIStateProvider.textScale = 1;
        UIStateProvider.isLeftCollapsed = false;
        CurrentLocation.currentBook = "";
        CurrentLocation.currentPart = "";
        CurrentLocation.currentSection = "";
        CurrentLocation.currentChapter = "";
    }

    // Whatever the fractions of the measured widths, a caption in a row with room is whole.
    function test_captionsWithRoomAreWhole_data() {
        return [
            { tag: "epic", levels: ["Valmiki Ramayana", "Balakanda", "Sarga", "1"] },
            { tag: "devanagari", levels: ["रामायणम्", "बालकाण्डः", "सर्गः", "१"] },
            { tag: "short", levels: ["Gita", "null", "null", "2"] },
            { tag: "odd widths", levels: ["Iliiilj", "fffi", "Wwy", "17"] },
        ];
    }
    function test_captionsWithRoomAreWhole(data) {
        CurrentLocation.currentBook = data.levels[0];
        CurrentLocation.currentPart = data.levels[1];
        CurrentLocation.currentSection = data.levels[2];
        CurrentLocation.currentChapter = data.levels[3];
        const row = createTemporaryObject(captionsComponent, testCase.parent, { width: 700 });
        row.display();
        waitForItemPolished(row);
        const phone = shown(row, "captionText");
        verify(phone.length >= 2);
        for (const caption of phone)
            verify(!caption.truncated, "phone caption cut: " + caption.text);

        UIStateProvider.isLeftCollapsed = true;
        const view = createTemporaryObject(workspaceComponent, testCase.parent, { width: 1300, height: 700 });
        waitForRendering(view);
        for (const caption of shown(view, "caption"))
            verify(!caption.truncated, "desktop caption cut: " + caption.text);
    }

    // The title and the app bar's buttons never overlap: the links move into a menu first, then
    // the captions give way; the title is whole whenever the bar can hold it.
    // (The pages' width, the window's at the text size: a larger text size is a narrower page.)
    function test_appBarTitleBesideTheButtons_data() {
        return [801, 820, 900, 1024, 1100, 1280].map(width => ({ tag: "" + width, width: width }));
    }
    function test_appBarTitleBesideTheButtons(data) {
        CurrentLocation.currentBook = "Bhagavad Gita";
        CurrentLocation.currentPart = "Karma Yoga of Action";
        CurrentLocation.currentSection = "null";
        CurrentLocation.currentChapter = "12";
        UIStateProvider.isLeftCollapsed = false; // the book panel open, as the reader starts
        const view = createTemporaryObject(workspaceComponent, testCase.parent, { width: data.width, height: 600 });
        waitForRendering(view);
        wait(250); // the panel's width animation
        const bar = one(view, "appBar");
        const title = one(view, "appTitle");
        const titleRect = rectIn(title, bar);
        const buttons = ["displayButton", "searchButton", "appBarMore"].concat(
                    ["Home", "Downloads", "About", "Contact Us"].map(n => "appBarButton_" + n));
        for (const name of buttons) {
            for (const button of shown(view, name))
                verify(!overlaps(titleRect, rectIn(button, bar)), name + " under the title");
        }
        verify(titleRect.x >= 0 && titleRect.x + titleRect.w <= bar.width + 0.5);
        if (bar.width >= 500)
            verify(!title.truncated, "title cut at a bar of " + bar.width);
        // The links stand in the bar, or in the menu behind "More", never neither.
        verify(shown(view, "appBarButton_Home").length + shown(view, "appBarMore").length === 1);
    }

    // The tabs of a lookup: numbered when one dictionary gives two entries, a long name cut
    // (whole in its tool tip), inside the view, the chosen tab scrolled into view.
    function test_dictionaryTabsFitTheirView() {
        const longName = "The Practical Sanskrit-English Dictionary of Classical Usage, revised and enlarged";
        TestServer.setRoute(TestServer.dictionaryPath(), 200, JSON.stringify([
            { "Word": "rAma", "DICT": "Apte", "Meaning": "one" },
            { "Word": "rAma", "DICT": longName, "Meaning": "two" },
            { "Word": "rAma", "DICT": "Apte", "Meaning": "three" },
            { "Word": "rAma", "DICT": "MW", "Meaning": "four" },
            { "Word": "rAma", "DICT": "Wilson", "Meaning": "five" },
        ]));
        const tabs = createTemporaryObject(tabsComponent, testCase.parent);
        tabs.lookup.word = "राम";
        tabs.lookup.start();
        tryVerify(() => shown(tabs, "dictionaryTab4").length === 1, 5000, "entry tabs");
        const labels = [0, 1, 2, 3, 4].map(i => one(tabs, "dictionaryTab" + i).text);
        compare(labels, ["Apte 1", longName, "Apte 2", "MW", "Wilson"]);

        const bar = one(tabs, "dictionaryTabBar");
        const strip = bar.parent;
        verify(strip.clip);
        const longTab = one(tabs, "dictionaryTab1");
        verify(longTab.width <= bar.tabWidthLimit);
        verify(one(longTab, "tabLabel").truncated);
        compare(longTab.ToolTip.text, longName);

        for (const index of [4, 0, 3]) {
            tabs.currentIndex = index;
            tryVerify(() => {
                const r = rectIn(one(tabs, "dictionaryTab" + index), strip);
                return r.x >= -0.5 && r.x + r.w <= strip.width + 0.5;
            }, 2000, "tab " + index + " in view");
        }
        TestServer.removeRoute(TestServer.dictionaryPath());
    }

    // The layout is chosen on the width the pages get; phone screens get at least 320.
    function test_layoutByThePagesWidth() {
        TestServer.useSite("mobilesite");
        Router.reset();
        const win = createTemporaryObject(mainComponent, null, { width: 1000, height: 700 });
        waitForRendering(win.contentItem);
        tryCompare(Router, "currentPath", "/");
        UIStateProvider.textScale = 2;
        tryCompare(Router, "currentPath", "/books");
        compare(win.pages.width, 500);
        compare(win.Overlay.overlay.width, 500); // dialogs and menus at the text size too
        compare(win.Overlay.overlay.scale, 2);
        UIStateProvider.textScale = 1.2;
        tryCompare(Router, "currentPath", "/");
        compare(win.Overlay.overlay.scale, 1.2);

        win.width = 360;
        UIStateProvider.textScale = 2;
        tryCompare(Router, "currentPath", "/books");
        compare(win.pages.width, 320);
        compare(win.pages.scale, 360 / 320);
    }

    // The phone's analysis at 360 by 640: the verse folds to a line, so that six lines of the
    // word's analysis are in view; a swipe on the chips moves the chips, not the pages; another
    // word starts at its "Word:" line.
    function test_phoneAnalysisKeepsTheWordInView() {
        TestServer.useSite("mobilesite");
        TestServer.setRoute(TestServer.dictionaryPath(), 200, "[]");
        Router.reset();
        const win = createTemporaryObject(mainComponent, null, { width: 360, height: 640 });
        waitForRendering(win.contentItem);
        const page = () => win.pages.currentItem;
        tryVerify(() => Router.currentPath === "/books" && shown(page(), "bookEntry").length > 0, 5000, "books");
        mouseClick(one(shown(page(), "bookEntry").find(e => e.title === "Gita"), "entryHeader"));
        tryVerify(() => shown(page(), "chapterCard").some(c => c.chapterText === "1"), 5000, "chapters");
        waitForItemPolished(page());
        wait(300); // the entry's unfolding
        mouseClick(shown(page(), "chapterCard").find(c => c.chapterText === "1"));
        tryVerify(() => Router.currentPath === "/slokams" && !win.pages.busy, 5000, "the verses screen");
        waitForRendering(page()); // the screen loads its chapter after its first frame
        tryVerify(() => !ShlokaProvider.isLoading && shown(page(), "slokaCard").length > 0, 5000, "verses");
        waitForItemPolished(page());
        // The verse whose analysis has three words.
        const card = shown(page(), "slokaCard").find(
                       c => shown(c, "slokaLine").some(l => l.text === "samavetA yuyutsavaH"));
        verify(card);
        mouseClick(card);
        tryVerify(() => Router.currentPath === "/analysis" && !win.pages.busy
                  && shown(page(), "wordChip").length > 1, 5000,
                  "the analysis: " + Router.currentPath + " " + shown(page(), "wordChip").length);
        const screen = page();
        waitForRendering(screen);

        compare(shown(screen, "verseLine").length, 1); // folded to its first line
        const details = one(screen, "wordDetails");
        const inView = shown(screen, "attributeLine").filter(line => {
            const r = rectIn(line, details);
            return r.y >= -0.5 && r.y + r.h <= details.height + 0.5;
        });
        verify(inView.length >= 6, inView.length + " attribute lines in view");

        const pages = one(screen, "analysisPages");
        const strip = one(screen, "wordStrip");
        mouseDrag(strip, strip.width - 10, strip.height / 2, -strip.width + 20, 0, Qt.LeftButton, Qt.NoModifier, 5);
        wait(400);
        compare(pages.currentIndex, 0, "a swipe on the chips turned the page");

        details.contentY = details.contentHeight - details.height;
        verify(details.contentY > 0);
        mouseClick(shown(screen, "wordChip")[1]);
        tryCompare(details, "contentY", 0);
        verify(one(screen, "wordLink").visible);
        TestServer.removeRoute(TestServer.dictionaryPath());
    }

    // The phone's title is whole from 320 up and at the larger text sizes: the screen's name
    // gives way first.
    function test_phoneTitleIsWhole_data() {
        return [
            { tag: "320", width: 320, scale: 1 },
            { tag: "360 at 1.5", width: 360, scale: 1.5 },
            { tag: "400 at 2", width: 400, scale: 2 },
            { tag: "640 at 2", width: 640, scale: 2 },
        ];
    }
    function test_phoneTitleIsWhole(data) {
        TestServer.useSite("mobilesite");
        Router.reset();
        UIStateProvider.textScale = data.scale;
        const win = createTemporaryObject(mainComponent, null, { width: data.width, height: 640 });
        tryVerify(() => Router.currentPath === "/books" && !win.pages.busy && win.pages.currentItem, 5000);
        const bar = win.pages.currentItem.header;
        waitForRendering(bar);
        verify(win.pages.width >= 320);
        verify(!one(bar, "appBarTitle").truncated, "title cut at " + win.pages.width);
        for (const action of shown(bar, "appBarAction"))
            verify(!action.truncated && rectIn(action, bar).x + action.width <= bar.width + 0.5);
    }

    // The selected word's heading is read in white on its colour, in both themes (at least 4.5:1).
    function test_selectedHeadingContrast_data() {
        return [{ tag: "light", theme: "light" }, { tag: "dark", theme: "dark" }];
    }
    function test_selectedHeadingContrast(data) {
        const before = UIStateProvider.theme;
        UIStateProvider.theme = data.theme;
        const luminance = c => {
            const lin = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
            return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
        };
        const a = luminance(Theme.selectionHeading);
        const b = luminance(Theme.textOnAppBar);
        const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
        verify(ratio >= 4.5, "contrast " + ratio.toFixed(2));
        UIStateProvider.theme = before;
    }
}
