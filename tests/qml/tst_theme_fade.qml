import QtQuick
import QtQuick.Controls
import QtTest
import Quilloras
import Quilloras.Core
import QuillorasTest

// The theme chosen in the display menu changes over a fade in the root window: the pages' picture
// is taken before the new theme applies, lies over it at full strength when it does, and fades out
// over the fade's duration, after which the pages are shown themselves again and no picture is kept.
TestCase {
    id: testCase
    name: "ThemeFade"
    when: windowShown

    property var win: null

    Component {
        id: mainComponent
        Main {}
    }

    function initTestCase() {
        UIStateProvider.theme = "light";
        win = mainComponent.createObject(null);
        verify(win !== null);
        tryVerify(() => win.visible && win.width === 1280);
        waitForRendering(win.contentItem);
    }
    function cleanupTestCase() {
        UIStateProvider.theme = "system";
        if (win)
            win.destroy();
    }

    function fade() {
        const found = findChild(win.contentItem.parent, "themeFade");
        verify(found !== null);
        return found;
    }

    function test_fadeBothWays_data() {
        return [{ tag: "to dark", key: "dark", dark: true }, { tag: "to light", key: "light", dark: false }];
    }
    function test_fadeBothWays(data) {
        const before = UIStateProvider.darkMode;
        verify(before !== data.dark);
        const f = fade();
        const old = findChild(f, "themeOldLayer");
        // Chosen from the display menu, as a reader does.
        mouseClick(findChild(win.contentItem, "displayButton"));
        tryVerify(() => findChild(win.Overlay.overlay, "theme_" + data.key) !== null, 3000);
        const item = findChild(win.Overlay.overlay, "theme_" + data.key);
        tryVerify(() => item.visible && item.width > 0, 3000);
        // What the window shows when the new theme applies, and every step of the fade.
        let atChange = null;
        const record = () => {
            if (atChange === null)
                atChange = { opacity: old.opacity, visible: f.visible, source: findChild(f, "themePicture").sourceItem };
        };
        const steps = [];
        const step = () => steps.push(old.opacity);
        UIStateProvider.themeChanged.connect(record);
        old.opacityChanged.connect(step);
        const started = Date.now();
        mouseClick(item);
        // Not at once: the window's picture is taken first.
        compare(UIStateProvider.darkMode, before);
        verify(f.running);
        tryCompare(UIStateProvider, "darkMode", data.dark, 1000);
        tryCompare(f, "visible", false, 2000);
        const took = Date.now() - started;
        UIStateProvider.themeChanged.disconnect(record);
        old.opacityChanged.disconnect(step);
        // The old picture covered the new theme when it applied, then faded out step by step.
        compare(atChange.opacity, 1);
        compare(atChange.visible, true);
        compare(atChange.source, win.contentItem);
        verify(took >= f.duration, "over in " + took + " ms");
        const between = steps.filter(o => o > 0 && o < 1);
        verify(between.length > 0, "no step between: " + steps.join(", "));
        for (let i = 1; i < between.length; ++i)
            verify(between[i] <= between[i - 1], steps.join(", "));
        compare(steps[steps.length - 1], 0);
        compare(f.running, false);
        compare(findChild(f, "themePicture").sourceItem, null);
        compare(findChild(f, "themePictureAfter").sourceItem, null);
        compare(findChild(f, "themePicture").hideSource, false); // the pages are shown again
        compare(UIStateProvider.theme, data.key);
    }
}
