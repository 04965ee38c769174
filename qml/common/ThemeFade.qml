import QtQuick
import QtQuick.Controls.Material
import Quilloras.Core

// The change between the light and the dark theme, drawn over 200 ms (linear) instead of at once.
// The window's pages are drawn once more into a picture of the old theme, which stands in for them;
// the new theme is applied and the pages drawn once into a picture of the new one; then the old
// picture fades out over the new. Every colour of the pages, the table's word colours among them,
// goes from the old to the new one together, and no frame draws the pages more than once: the
// frames of the fade draw only the two pictures. At the end the pages are shown themselves again
// and the pictures' memory is given back.
//
// choose(key) changes the theme this way. A change the system makes on its own (the desktop's
// theme followed) is shown at once.
Item {
    id: fade
    objectName: "themeFade"

    // The pages (the window's content item); the fade stands above them and their dialogs.
    property Item source: null
    readonly property int duration: 200
    // Whether a change is under way (from the first picture to the end of the fade).
    readonly property bool running: _key !== "" || fading.running

    property string _key: ""
    property int _step: 0 // 1: the old picture is being made; 2: the new one

    visible: false

    function choose(key) {
        if (key === UIStateProvider.theme || running)
            return;
        if (!source || !source.Window.window || !source.Window.window.visible) {
            UIStateProvider.theme = key;
            return;
        }
        _key = key;
        _step = 1;
        oldLayer.opacity = 1;
        oldBackground.color = fade.Material.backgroundColor;
        before.sourceItem = source;
        after.sourceItem = null;
        visible = true;
        before.scheduleUpdate();
        fallback.start();
    }

    // A frame has been shown: after the old picture, apply the new theme and picture it; after the
    // new picture, fade the old one out.
    function _next() {
        if (_step === 1) {
            _step = 2;
            UIStateProvider.theme = _key;
            after.sourceItem = source;
            after.scheduleUpdate();
            fallback.restart();
        } else if (_step === 2) {
            _step = 0;
            _key = "";
            fallback.stop();
            fading.start();
        }
    }
    function _end() {
        visible = false;
        before.sourceItem = null;
        after.sourceItem = null;
    }

    Connections {
        target: fade.source ? fade.source.Window.window : null
        enabled: fade._step > 0
        function onFrameSwapped() { fade._next() }
    }
    Timer {
        id: fallback // a window that draws no frame changes its theme all the same
        interval: 250
        onTriggered: fade._next()
    }

    // The new theme's picture, over the window's new background.
    Rectangle {
        anchors.fill: parent
        color: fade.Material.backgroundColor
    }
    ShaderEffectSource {
        id: after
        objectName: "themePictureAfter"
        anchors.fill: parent
        live: false
        hideSource: fade.visible
    }
    // The old theme's picture, over the window's old background, fading out.
    Item {
        id: oldLayer
        objectName: "themeOldLayer"
        anchors.fill: parent
        Rectangle {
            id: oldBackground
            anchors.fill: parent
        }
        ShaderEffectSource {
            id: before
            objectName: "themePicture"
            anchors.fill: parent
            live: false
            hideSource: fade.visible
        }
    }

    NumberAnimation {
        id: fading
        target: oldLayer
        property: "opacity"
        from: 1
        to: 0
        duration: fade.duration
        easing.type: Easing.Linear
        onFinished: fade._end()
    }
}
