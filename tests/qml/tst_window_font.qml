import QtQuick
import QtTest
import Quilloras
import Quilloras.Core

// The reader's window font shapes every script the reader can show with a font that has that
// script's shaping tables: a word in each script, in the window's font, lays out without the
// toolkit's complaint that a font without them was chosen. (Sizes no other test uses, so that no
// font is already loaded for them.)
TestCase {
    id: testCase
    name: "WindowFont"
    when: windowShown

    property var win: null
    Component {
        id: mainComponent
        Main {}
    }
    Component {
        id: textComponent
        Text {}
    }

    function initTestCase() {
        win = mainComponent.createObject(null);
        verify(win !== null);
    }
    function cleanupTestCase() {
        if (win)
            win.destroy();
    }

    function test_everyScriptShapes_data() {
        return Transliterator.schemes.map((scheme, i) => ({ tag: scheme.key, key: scheme.key, size: 41 + i }));
    }
    function test_everyScriptShapes(data) {
        failOnWarning(/OpenType support missing/);
        for (const bold of [false, true]) {
            const text = textComponent.createObject(win.contentItem, {
                text: Transliterator.display("धर्मक्षेत्रे कुरुक्षेत्रे।", data.key) + " (" + data.key + ")",
                font: win.font,
                "font.pixelSize": data.size,
                "font.bold": bold
            });
            verify(text.implicitWidth > 0);
            text.destroy();
        }
    }
}
