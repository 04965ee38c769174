import QtQuick
import Quilloras.Core

// The change between the light and the dark theme, drawn over 200 ms (linear) instead of at once:
// the window as it is is captured first (one frame), the new theme is then applied under that
// picture, and the picture fades out over the new theme. Every colour of the window, the table's
// word colours among them, goes from the old to the new one together. One extra textured layer is
// all each frame of the fade draws; the picture's memory is given back when it ends.
//
// choose(key) changes the theme this way. A change the system makes on its own (the desktop's
// theme followed) is shown at once.
Item {
    id: fade
    objectName: "themeFade"

    // What is captured: the window's root item (pages, dialogs and menus); the fade stands above it.
    property Item source: null
    readonly property int duration: 200
    // Whether a change is under way (from the capture to the end of the fade).
    readonly property bool running: _key !== "" || fading.running

    property string _key: ""

    visible: false
    opacity: 0

    function choose(key) {
        if (key === UIStateProvider.theme || _key !== "")
            return;
        if (!source || !source.Window.window || !source.Window.window.visible) {
            UIStateProvider.theme = key;
            return;
        }
        fading.stop();
        _key = key;
        picture.sourceItem = source;
        opacity = 0; // drawn, so that it is captured, but not seen (and not in its own picture)
        visible = true;
        picture.scheduleUpdate();
        captureFallback.start();
    }

    // The picture holds the old theme: apply the new one under it and fade the picture out.
    function _apply() {
        if (_key === "")
            return;
        captureFallback.stop();
        const key = _key;
        _key = "";
        opacity = 1;
        UIStateProvider.theme = key;
        fading.start();
    }

    Connections {
        target: fade.source ? fade.source.Window.window : null
        enabled: fade._key !== ""
        // The frame that made the picture has been shown.
        function onFrameSwapped() { fade._apply() }
    }
    Timer {
        id: captureFallback // a window that draws no frame changes its theme all the same
        interval: 250
        onTriggered: fade._apply()
    }

    ShaderEffectSource {
        id: picture
        objectName: "themePicture"
        anchors.fill: parent
        live: false
        hideSource: false
        recursive: true // the fade is inside what it captures (not drawn while capturing)
    }

    NumberAnimation {
        id: fading
        target: fade
        property: "opacity"
        from: 1
        to: 0
        duration: fade.duration
        easing.type: Easing.Linear
        onFinished: {
            fade.visible = false;
            picture.sourceItem = null;
        }
    }
}
