import QtQuick

// Emits drawn() once, after the first frame that holds this item has been drawn, so views can
// ask their holders then rather than while they are being built. When the window shows nothing
// (not yet visible), a short timer stands in for the frame.
Item {
    id: firstFrame

    signal drawn()
    property bool _fired: false

    function _fire() {
        if (_fired)
            return;
        _fired = true;
        drawn();
    }

    width: 0
    height: 0

    Connections {
        target: firstFrame.Window.window
        enabled: !firstFrame._fired
        // Emitted on the GUI thread just before the frame is synchronized; the call after the
        // current event runs once that frame has been handed to the renderer.
        function onAfterAnimating() { Qt.callLater(firstFrame._fire) }
    }
    Timer {
        interval: 200
        running: !firstFrame._fired
        onTriggered: firstFrame._fire()
    }
    Component.onCompleted: {
        const w = firstFrame.Window.window;
        if (w)
            w.update();
    }
}
